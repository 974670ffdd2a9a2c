// The fast path and the host's floating-point state: prepareHost brings back round to nearest from
// any other mode and turns flushing off, and flushing subnormals to zero (x86 FTZ/DAZ, Arm FZ,
// POWER's non-IEEE mode) changes no result, since every operand with exponent field 0 is zero anyway
// and every result below the normal range is +0.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <string>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/testing/Agreement.h"
#include "numeric/testing/OperandSource.h"

// Where the fused multiply-add that decides products and quotients at the bottom of the range is
// an instruction, flushing changes no result; 32-bit Arm's is the C library's software one, whose
// steps go through subnormal values and which gives wrong residuals under FZ (prepareHost is what
// keeps the program right there).
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define VELKRA_TEST_FLUSHING 1
#define VELKRA_TEST_FLUSHING_KEEPS_RESULTS 1
#elif defined(__aarch64__)
#define VELKRA_TEST_FLUSHING 1
#define VELKRA_TEST_FLUSHING_KEEPS_RESULTS 1
#elif defined(__arm__) && defined(__ARM_FP)
#define VELKRA_TEST_FLUSHING 1
#elif defined(__powerpc__) && !defined(_SOFT_FLOAT)
#include <bit>
#define VELKRA_TEST_FLUSHING 1
#define VELKRA_TEST_FLUSHING_KEEPS_RESULTS 1
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
using ControlWord = unsigned;
ControlWord readControl() { return _mm_getcsr(); }
void writeControl(ControlWord word) { _mm_setcsr(word); }
constexpr ControlWord flushing = 0x8040u;  // MXCSR flush-to-zero and denormals-are-zero
#elif defined(__aarch64__)
using ControlWord = unsigned long long;
ControlWord readControl() {
    ControlWord word = 0;
    __asm__ volatile("mrs %0, fpcr" : "=r"(word));
    return word;
}
void writeControl(ControlWord word) { __asm__ volatile("msr fpcr, %0" : : "r"(word)); }
constexpr ControlWord flushing = 1ull << 24;  // FPCR.FZ: operands and results flushed to zero
#elif defined(__arm__)
using ControlWord = std::uint32_t;
ControlWord readControl() {
    ControlWord word = 0;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(word));
    return word;
}
void writeControl(ControlWord word) { __asm__ volatile("vmsr fpscr, %0" : : "r"(word)); }
constexpr ControlWord flushing = 1u << 24;  // FPSCR.FZ
#elif defined(__powerpc__)
using ControlWord = std::uint64_t;
ControlWord readControl() {
    double word = 0.0;
    __asm__ volatile("mffs %0" : "=f"(word));
    return std::bit_cast<ControlWord>(word);
}
void writeControl(ControlWord word) {
    __asm__ volatile("mtfsf 0xff, %0" : : "f"(std::bit_cast<double>(word)));
}
constexpr ControlWord flushing = 0x4u;  // FPSCR.NI, the non-IEEE mode
#endif

using TestSupport::Implementation;
using TestSupport::Operation;

// Restores the rounding mode and control register the test found.
class HostStateGuard {
public:
    HostStateGuard() : rounding_(std::fegetround()) {
#ifdef VELKRA_TEST_FLUSHING
        control_ = readControl();
#endif
    }
    ~HostStateGuard() {
        std::fesetround(rounding_);
#ifdef VELKRA_TEST_FLUSHING
        writeControl(control_);
#endif
    }
    HostStateGuard(const HostStateGuard&) = delete;
    HostStateGuard& operator=(const HostStateGuard&) = delete;

private:
    int rounding_;
#ifdef VELKRA_TEST_FLUSHING
    ControlWord control_ = 0;
#endif
};

// Read through a volatile so that the compiler cannot fold the sums at build time.
Single opaque(std::uint32_t bits) {
    volatile std::uint32_t held = bits;
    return Single{held};
}

TEST(HostState, PrepareHostRestoresRoundToNearest) {
    HostStateGuard guard;
    const Single one = opaque(0x3F80'0000u);
    const Single quarterUlp = opaque(0x3380'0000u);  // 2^-24: 1 + 2^-24 is a tie
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
#ifdef VELKRA_TEST_FLUSHING
        writeControl(readControl() | flushing);
#endif
        EXPECT_FALSE(Numeric::hostIsPrepared());
        Numeric::prepareHost();
        EXPECT_TRUE(Numeric::hostIsPrepared());
        EXPECT_EQ(Numeric::add(one, quarterUlp).bits, 0x3F80'0000u) << "mode " << mode;
        EXPECT_EQ(Numeric::subtract(one, quarterUlp).bits, 0x3F7F'FFFFu) << "mode " << mode;
    }
}

#ifdef VELKRA_TEST_FLUSHING
TEST(HostState, PrepareHostTurnsFlushingOff) {
    HostStateGuard guard;
    Numeric::prepareHost();
    writeControl(readControl() | flushing);
    EXPECT_FALSE(Numeric::hostIsPrepared());
    Numeric::prepareHost();
    EXPECT_EQ(readControl() & flushing, 0u);
    EXPECT_TRUE(Numeric::hostIsPrepared());
}
#endif

#ifdef VELKRA_TEST_FLUSHING_KEEPS_RESULTS
TEST(HostState, FlushingSubnormalsChangesNoResult) {
    HostStateGuard guard;
    Numeric::prepareHost();
    writeControl(readControl() | flushing);
    Runtime::ErrorTrap trap;
    // The operations whose host results can be subnormal, and the narrowing of such values.
    for (const Operation op :
         {Operation::addSS, Operation::addDD, Operation::subtractDD, Operation::multiplySS,
          Operation::multiplyDD, Operation::multiplySD, Operation::divideSS, Operation::divideDD,
          Operation::divideDS, Operation::toSingle, Operation::toDouble, Operation::compareDD}) {
        TestSupport::OperandSource source(0xF12u + static_cast<std::uint64_t>(op));
        int mismatches = 0;
        std::string first;
        for (int i = 0; i < 40'000; ++i) {
            const auto operands = source.next(op);
            const auto fast =
                TestSupport::evaluate(Implementation::fast, op, operands.a, operands.b);
            const auto reference =
                TestSupport::evaluate(Implementation::reference, op, operands.a, operands.b);
            if (!(fast == reference) && mismatches++ == 0) {
                first = TestSupport::describeMismatch(op, operands.a, operands.b, fast, reference);
            }
        }
        EXPECT_EQ(mismatches, 0) << first;
    }
}
#endif

}  // namespace
