// The host values of the number model: the host float or double a Single or Double pattern is, and
// back (toHost, fromHost), and a host value hidden from the optimiser (opaque). This is the public
// view of the fast path's host values for the rooms above numeric/ (a record's widened result, the
// shown text's magnitude, the benchmarks' loop-carried values); the fast path itself stays in
// numeric/detail/.
//
// Hiding a host float or double from the optimiser where it sits: an empty asm that claims to read
// and change the value in its floating-point register. It costs no instruction and no load, but
// the compiler knows nothing of the value afterwards, so it folds nothing made from it and, since
// the asm is volatile, carries nothing computed from it from one run of a loop to the next.
//
// The register class is each architecture's own: x86's SSE registers, 32-bit Arm's VFP single
// (t) and double (w) registers, the FP/SIMD registers of ARM64, and the floating-point registers of
// RISC-V (with the F and D extensions), POWER and IBM Z. On any other architecture the value may sit
// in a general register or in memory ("g"): still correct, but the compiler may then move it out of
// its floating-point register and back at every use.
#pragma once

#include "numeric/Types.h"

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define VELKRA_FLOAT_REGISTER "+x"
#define VELKRA_DOUBLE_REGISTER "+x"
#elif defined(__aarch64__)
#define VELKRA_FLOAT_REGISTER "+w"
#define VELKRA_DOUBLE_REGISTER "+w"
#elif defined(__arm__) && defined(__ARM_FP) && (__ARM_FP & 0x8)
#define VELKRA_FLOAT_REGISTER "+t"
#define VELKRA_DOUBLE_REGISTER "+w"
#elif defined(__riscv) && defined(__riscv_flen) && __riscv_flen >= 64
#define VELKRA_FLOAT_REGISTER "+f"
#define VELKRA_DOUBLE_REGISTER "+f"
#elif (defined(__powerpc__) && !defined(_SOFT_FLOAT)) || defined(__s390__)
#define VELKRA_FLOAT_REGISTER "+f"
#define VELKRA_DOUBLE_REGISTER "+f"
#else
#define VELKRA_FLOAT_REGISTER "+g"
#define VELKRA_DOUBLE_REGISTER "+g"
#endif

namespace Numeric::Host {

// The host view of a bit pattern, read and written through a float lvalue that may alias anything.
// It means exactly what std::bit_cast means, but the compilers then keep a Single or Double that a
// loop carries, or that a chain of operations passes on, in its floating-point register: with
// bit_cast, GCC carries the integer pattern instead and moves it between a general register and an
// xmm register at every operation. The fast path's operations therefore never read a pattern's
// bits directly: they test bitsOf(a copy) of the host value, beside the chain.
typedef float HostSingle __attribute__((may_alias));
typedef double HostDouble __attribute__((may_alias));

[[gnu::always_inline]] inline float toHost(const Single& x) {
    return *reinterpret_cast<const HostSingle*>(&x);
}
[[gnu::always_inline]] inline double toHost(const Double& x) {
    return *reinterpret_cast<const HostDouble*>(&x);
}
[[gnu::always_inline]] inline Single fromHost(float x) {
    Single s;
    *reinterpret_cast<HostSingle*>(&s) = x;
    return s;
}
[[gnu::always_inline]] inline Double fromHost(double x) {
    Double d;
    *reinterpret_cast<HostDouble*>(&d) = x;
    return d;
}

[[gnu::always_inline]] inline float opaque(float value) {
    asm volatile("" : VELKRA_FLOAT_REGISTER(value));
    return value;
}
[[gnu::always_inline]] inline double opaque(double value) {
    asm volatile("" : VELKRA_DOUBLE_REGISTER(value));
    return value;
}

}  // namespace Numeric::Host
