// The chain is x = x + step, each addition waiting for the one before, so the loop's time is the
// latency of an addition times their number: no reassociation is allowed (no -ffast-math), so the
// compiler can neither split nor vectorise it. The start value and the step are laundered through
// an empty asm in a floating-point register, so the compiler cannot fold the sum at compile time,
// and the sum goes through a volatile empty asm after the loop, so the loop is not dead. Nothing
// volatile sits in the chain. GCC 12 -O2 on x86-64 makes of the loop (objdump -d), the sum in xmm0
// and the step in xmm1 from the start:
//     20: add    $0x1,%rax
//         addsd  %xmm1,%xmm0
//         cmp    %rax,%rdi
//         jne    20
// one addsd a turn, its input the last one's output: the loop runs at the addition's latency.
// Clang 14 unrolls it eight times, eight addsd %xmm1,%xmm0 in a row: the same chain.
#include "platform/AdditionChain.h"

#include <algorithm>

namespace Platform::AdditionChain {

namespace {

// An empty asm that the compiler must assume reads and changes the value, in the register class
// of the host's doubles. Another architecture takes the value through memory: slower, but only
// outside the loop.
inline void launder(double& value) {
#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__))
    asm("" : "+x"(value));
#elif defined(__aarch64__) || defined(__arm__)
    asm("" : "+w"(value));
#elif defined(__riscv) || defined(__s390x__)
    asm("" : "+f"(value));
#elif defined(__powerpc64__)
    asm("" : "+d"(value));
#else
    asm("" : "+m"(value));
#endif
}

// The same, but never removed, even when nothing reads the value afterwards.
inline void keep(double& value) {
#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__))
    asm volatile("" : "+x"(value));
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("" : "+w"(value));
#elif defined(__riscv) || defined(__s390x__)
    asm volatile("" : "+f"(value));
#elif defined(__powerpc64__)
    asm volatile("" : "+d"(value));
#else
    asm volatile("" : "+m"(value));
#endif
}

}  // namespace

double run(std::uint64_t additions) {
    double sum = 1.0;
    // 2^-30: a million of them move the sum by about 10^-3, far from overflow and subnormals.
    double step = 0x1p-30;
    launder(sum);
    launder(step);
    for (std::uint64_t i = 0; i < additions; ++i) {
        sum = sum + step;
    }
    keep(sum);
    return sum;
}

std::optional<double> nanosecondsPerAddition(MonotonicClock& clock) {
    std::uint64_t fastest = UINT64_MAX;
    for (unsigned piece = 0; piece < pieces; ++piece) {
        const std::uint64_t start = clock.nanoseconds();
        run(additionsPerPiece);
        const std::uint64_t stop = clock.nanoseconds();
        fastest = std::min(fastest, stop - start);
    }
    if (fastest == 0 || fastest == UINT64_MAX) {
        return std::nullopt;
    }
    return static_cast<double>(fastest) / static_cast<double>(additionsPerPiece);
}

}  // namespace Platform::AdditionChain
