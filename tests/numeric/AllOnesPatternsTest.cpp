// Patterns with an all-ones exponent field, which no operation makes but which the model still
// defines in a few places: widening carries sign, field and fraction over, a sum with a zero
// pattern hands the pattern back, and a comparison meets it (Illegal function call, unless the
// operand examined first is a zero). Hosts change such patterns on their own terms (setting the
// quiet bit when widening, quieting a signalling pattern returned on the x87 stack), so the fast
// path is held against the reference model on signalling-shaped, quiet-shaped and negative ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/testing/Agreement.h"
#include "numeric/testing/NamedCase.h"

namespace {

using TestSupport::evaluate;
using TestSupport::Implementation;
using TestSupport::Operation;

struct AllOnesCase : TestSupport::NamedCase {
    std::uint32_t pattern;
    std::uint64_t widened;  // the Double with the same sign and fraction and an all-ones field
};

const AllOnesCase allOnesCases[] = {
    {"Signalling", 0x7F80'0001u, 0x7FF0'0000'2000'0000ull},
    {"SignallingWideFraction", 0x7F95'033Fu, 0x7FF2'A067'E000'0000ull},
    {"Quiet", 0x7FC0'0001u, 0x7FF8'0000'2000'0000ull},
    {"NegativeSignalling", 0xFF80'0001u, 0xFFF0'0000'2000'0000ull},
    {"NegativeQuiet", 0xFFC0'0000u, 0xFFF8'0000'0000'0000ull},
    {"InfinityShaped", 0x7F80'0000u, 0x7FF0'0000'0000'0000ull},
};

struct Evaluation {
    Operation op;
    std::uint64_t a;
    std::uint64_t b;
};

constexpr std::uint64_t doubleOne = 0x3FF0'0000'0000'0000ull;
constexpr std::uint32_t singleZeroPattern = 0x0000'0001u;  // exponent field 0: a zero

class AllOnesPattern : public ::testing::TestWithParam<AllOnesCase> {
protected:
    void SetUp() override { Numeric::prepareHost(); }
};

TEST_P(AllOnesPattern, WidensByItsFields) {
    EXPECT_EQ(Numeric::toDouble(Single{GetParam().pattern}).bits, GetParam().widened);
}

TEST_P(AllOnesPattern, FastPathMatchesReferenceModel) {
    const std::uint32_t p = GetParam().pattern;
    const std::uint64_t w = GetParam().widened;
    const std::vector<Evaluation> evaluations = {
        {Operation::toDouble, p, 0},
        // A zero pattern on either side hands the pattern back, in either format.
        {Operation::addSS, 0, p},
        {Operation::addSS, p, singleZeroPattern},
        {Operation::subtractSS, 0, p},
        {Operation::addDD, 0, w},
        {Operation::addDD, w, 0},
        {Operation::addSD, p, 0},
        {Operation::addDS, 0, p},
        // Single against Double, both orders: a zero examined first is decided by the sign.
        {Operation::compareSD, p, 0},
        {Operation::compareSD, p, doubleOne},
        {Operation::compareSD, 0, w},
        {Operation::compareDS, 0, p},
        {Operation::compareDS, doubleOne, p},
        {Operation::compareDS, w, 0},
    };
    Runtime::ErrorTrap trap;
    for (const Evaluation& e : evaluations) {
        const auto fast = evaluate(Implementation::fast, e.op, e.a, e.b);
        const auto reference = evaluate(Implementation::reference, e.op, e.a, e.b);
        EXPECT_EQ(fast, reference)
            << TestSupport::describeMismatch(e.op, e.a, e.b, fast, reference);
    }
}

INSTANTIATE_TEST_SUITE_P(SignsAndShapes, AllOnesPattern, ::testing::ValuesIn(allOnesCases),
                         TestSupport::caseName);

}  // namespace
