// Putting the host's floating-point unit into the state the fast path relies on: round to nearest,
// ties to even, and subnormal results and operands kept (x86 FTZ/DAZ, ARM64 FZ and FIZ, 32-bit Arm
// FZ, POWER's non-IEEE mode NI switched off). The fast path itself is written so that flushing
// subnormals would change none of its results, but on 32-bit Arm the C library's fused multiply-add
// is done in software through subnormal steps and goes wrong under FZ. RISC-V and IBM Z have no
// flushing mode.
//
// The program's start-up does this as its first step. The state is the process's own (each thread's,
// inherited by threads started later): no other process sees it, so it is not put back at the end.
#include <bit>
#include <cfenv>
#include <cstdint>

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
#elif defined(__arm__) && defined(__ARM_FP)
constexpr std::uint32_t flushToZero = 1u << 24;  // FPSCR.FZ, operands and results
#elif defined(__powerpc__) && !defined(_SOFT_FLOAT)
// FPSCR.NI, the non-IEEE mode (bit 61 of the register, 29 of its low word): the processor may then
// give zero for a subnormal result.
constexpr std::uint64_t nonIeeeMode = 0x4u;

std::uint64_t readStatusAndControl() {
    double word = 0.0;
    __asm__ volatile("mffs %0" : "=f"(word));
    return std::bit_cast<std::uint64_t>(word);
}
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
#elif defined(__arm__) && defined(__ARM_FP)
    std::uint32_t control = 0;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(control));
    control &= ~flushToZero;
    __asm__ volatile("vmsr fpscr, %0" : : "r"(control));
#elif defined(__powerpc__) && !defined(_SOFT_FLOAT)
    __asm__ volatile("mtfsb0 29");  // clears NI alone, keeping the rest of the register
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
#elif defined(__arm__) && defined(__ARM_FP)
    std::uint32_t control = 0;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(control));
    return (control & flushToZero) == 0;
#elif defined(__powerpc__) && !defined(_SOFT_FLOAT)
    return (readStatusAndControl() & nonIeeeMode) == 0;
#else
    return true;
#endif
}

}  // namespace Numeric
