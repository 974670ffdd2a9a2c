// The counting loop's untested operations (Numeric::Counting) against the reference model: wherever
// countsWithinIntegers admits a loop, every comparison, rounding and sum of the whole loop is the
// model's; and the loops it must refuse, refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/testing/Agreement.h"
#include "numeric/testing/NamedCase.h"

namespace {

using TestSupport::evaluate;
using TestSupport::Implementation;
using TestSupport::Operation;
using TestSupport::Outcome;

// One loop given as the bit patterns of its three Singles, with the answer countsWithinIntegers
// must give. The cases fill it by position, name first, so reordering the fields would silently
// swap start, step and limit.
struct Admission : TestSupport::NamedCase {
    std::uint32_t start;
    std::uint32_t step;
    std::uint32_t limit;
    bool admitted;
};

constexpr std::uint32_t oneBits = 0x3F800000;
constexpr std::uint32_t thousandBits = 0x447A0000;
// Field 141 scales by 2^14 and the fraction 0x7FFE00 adds 16383 to 16384. This is the largest
// value a 16-bit signed integer holds, and the next pattern up, 0x46FFFE01, is 1/512 more.
constexpr std::uint32_t topBits = 0x46FFFE00;  // 32767

class CountingAdmission : public ::testing::TestWithParam<Admission> {};

// Checks the verdict alone and runs no loop; firstDifference covers what happens inside an
// admitted one.
TEST_P(CountingAdmission, AdmitsOnlyLoopsThatStayInRange) {
    const Admission& c = GetParam();
    EXPECT_EQ(Numeric::countsWithinIntegers(Single{c.start}, Single{c.step}, Single{c.limit}),
              c.admitted);
}

// Bounds are tested from both sides where they are tight: exponent field 26 passes for the step
// and 25 does not, 32767 passes and the pattern after it does not. The limit follows its own rule:
// a negative one is admitted, since the first comparison already ends the loop, while a zero
// pattern is refused.
INSTANTIATE_TEST_SUITE_P(
    Bounds, CountingAdmission,
    ::testing::Values(Admission{"FillLoop", oneBits, oneBits, thousandBits, true},
                      Admission{"AllAtTheTop", topBits, topBits, topBits, true},
                      Admission{"NegativeLimit", oneBits, oneBits, 0xBF800000, true},
                      Admission{"SmallestStep", oneBits, 0x0D000000, thousandBits,
                                true},  // field 26
                      Admission{"StepField25", oneBits, 0x0C800000, thousandBits, false},
                      Admission{"StartField25", 0x0C800000, oneBits, thousandBits, false},
                      Admission{"NegativeStep", oneBits, 0xBF800000, thousandBits, false},
                      Admission{"NegativeStart", 0xBF800000, oneBits, thousandBits, false},
                      Admission{"StepAbove32767", oneBits, 0x47000000, thousandBits, false},
                      Admission{"StartAbove32767", 0x46FFFE01, oneBits, thousandBits, false},
                      Admission{"LimitAbove32767", oneBits, oneBits, 0x46FFFE01, false},
                      Admission{"ZeroLimit", oneBits, oneBits, 0x00000000, false},
                      Admission{"TinyLimit", oneBits, oneBits, 0x00000001, false},
                      Admission{"AllOnesLimit", oneBits, oneBits, 0x7F800000, false},
                      Admission{"AllOnesStep", oneBits, 0x7F800000, thousandBits, false}),
    TestSupport::caseName);

std::string hex(std::uint32_t bits) {
    std::ostringstream text;
    text << std::hex << std::uppercase << bits;
    return text.str();
}

// Runs the loop both ways, at most `runs` runs of the body; the first difference, or "".
std::string firstDifference(std::uint32_t start, std::uint32_t step, std::uint32_t limit,
                            int runs) {
    // Prefix for every message, so that a failure names the loop that produced it.
    const std::string loop = hex(start) + " step " + hex(step) + " to " + hex(limit) + ": ";
    Single counter{start};
    for (int run = 0; run < runs; ++run) {
        const Outcome order =
            evaluate(Implementation::reference, Operation::compareSS, counter.bits, limit);
        const bool greater = Numeric::Counting::greater(counter, Single{limit});
        // An error raised by the model counts as a difference too, because an admitted loop has to
        // run without one.
        if (order.raised || greater != (order.value == 1)) {
            return loop + "comparison of " + hex(counter.bits);
        }
        // Leaving before the rounding matters: a counter beyond the limit may be 32768, which has
        // no 16-bit result.
        if (greater) {
            return "";
        }
        const Outcome rounded =
            evaluate(Implementation::reference, Operation::roundSingle, counter.bits, 0);
        const std::int16_t index = Numeric::Counting::roundToInteger(counter);
        // The index is sign-extended to 64 bits to match the form of the model's value.
        if (rounded.raised || static_cast<std::uint64_t>(std::int64_t{index}) != rounded.value) {
            return loop + "rounding of " + hex(counter.bits);
        }
        const Outcome sum =
            evaluate(Implementation::reference, Operation::addSS, counter.bits, step);
        const Single next = Numeric::Counting::add(counter, Single{step});
        // Compares bit patterns, not numbers, so even a zero of the other sign would show.
        if (sum.raised || next.bits != static_cast<std::uint32_t>(sum.value)) {
            return loop + "sum of " + hex(counter.bits);
        }
        counter = next;
    }
    // Also reached when the runs are used up before the counter passes the limit; only the runs
    // made have then been compared.
    return "";
}

// Admitted loops from seeded random patterns, tilted towards short loops and the range's ends.
TEST(CountingLoop, EveryOperationOfAnAdmittedLoopIsTheModels) {
    Numeric::prepareHost();
    Runtime::ErrorTrap trap;
    std::mt19937 random(0xC0047);
    const auto pattern = [&random](std::uint32_t lowestField, std::uint32_t highestField) {
        const std::uint32_t field =
            std::uniform_int_distribution<std::uint32_t>(lowestField, highestField)(random);
        // Half the patterns get a zero fraction and so are exact powers of two; field 127 then
        // gives 1.
        const std::uint32_t fraction = (random() & 1) != 0 ? 0 : random() & 0x7FFFFF;
        return field << 23 | fraction;
    };
    int admitted = 0;
    for (int loop = 0; loop < 4000; ++loop) {
        const std::uint32_t start = pattern(26, 141);
        const std::uint32_t step = pattern(26, 141);
        std::uint32_t limit = pattern(1, 141) | ((random() & 7) == 0 ? 0x80000000u : 0u);
        if ((random() & 3) == 0) {
            // Replaces the drawn limit, sign included, in about a quarter of the loops, so that
            // counters can climb to the end of the range.
            limit = topBits;
        }
        if (!Numeric::countsWithinIntegers(Single{start}, Single{step}, Single{limit})) {
            continue;
        }
        ++admitted;
        // The cap is needed because some loops never end: a step of 2^-101 (field 26) added to 1
        // rounds back to 1.
        const std::string difference = firstDifference(start, step, limit, 200);
        ASSERT_EQ(difference, "");
    }
    // Guards against passing on too few loops, should the admission check start refusing nearly
    // everything.
    EXPECT_GT(admitted, 1000);
    // The largest sum and the last roundings.
    EXPECT_EQ(firstDifference(topBits, topBits, topBits, 3), "");
    // Three runs are just enough, as the third comparison is the one that ends the loop.
    EXPECT_EQ(firstDifference(0x46FFFC00, oneBits, topBits, 3),
              "");  // 32766, 32767, then 32768 > limit
}

}  // namespace
