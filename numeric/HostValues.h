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

[[gnu::always_inline]] inline float opaque(float value) {
    asm volatile("" : VELKRA_FLOAT_REGISTER(value));
    return value;
}
[[gnu::always_inline]] inline double opaque(double value) {
    asm volatile("" : VELKRA_DOUBLE_REGISTER(value));
    return value;
}

}  // namespace Numeric::Host
