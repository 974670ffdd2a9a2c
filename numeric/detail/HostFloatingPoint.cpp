// Putting the host's floating-point unit into the state the fast path relies on: round to nearest,
// ties to even. Subnormal results and operands are also switched back on (x86 FTZ/DAZ, Arm FZ and
// FIZ), although the fast path is written so that flushing them would change no result.
//
// The program's start-up does this as its first step. The state is the process's own (each thread's,
// inherited by threads started later): no other process sees it, so it is not put back at the end.
#include <cfenv>

#include "numeric/Arithmetic.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace Numeric {

namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned flushToZero = 0x8000u;  // MXCSR bit 15
constexpr unsigned denormalsAreZero = 0x0040u;  // MXCSR bit 6
#elif defined(__aarch64__)
// FPCR.FZ flushes subnormal operands and results; FPCR.FIZ (bit 0, only where the alternate
// floating-point behaviour exists, reads as zero elsewhere) flushes operands alone.
constexpr unsigned long long flushToZero = (1ull << 24) | 1ull;
#endif

}  // namespace

void prepareHost() {
    std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(_mm_getcsr() & ~(flushToZero | denormalsAreZero));
#elif defined(__aarch64__)
    unsigned long long control = 0;
    __asm__ volatile("mrs %0, fpcr" : "=r"(control));
    control &= ~flushToZero;
    __asm__ volatile("msr fpcr, %0" : : "r"(control));
#endif
}

bool hostIsPrepared() {
    if (std::fegetround() != FE_TONEAREST) {
        return false;
    }
#if defined(__x86_64__) || defined(__i386__)
    return (_mm_getcsr() & (flushToZero | denormalsAreZero)) == 0;
#elif defined(__aarch64__)
    unsigned long long control = 0;
    __asm__ volatile("mrs %0, fpcr" : "=r"(control));
    return (control & flushToZero) == 0;
#else
    return true;
#endif
}

}  // namespace Numeric
