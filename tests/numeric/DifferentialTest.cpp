// The fast path against the reference model, operation by operation: a few hundred thousand targeted
// and random operand pairs each, every outcome (value bits or error number) compared. The first
// mismatches are printed in hex. The portable rounding to an integer, which only hosts other than
// x86 run in the fast path, meets the reference model on the same operands on every host.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PortableOutcome.h"
#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/testing/Agreement.h"
#include "numeric/testing/OperandSource.h"
#include "support/Sampling.h"
#include "support/Sanitized.h"

namespace {

using TestSupport::evaluate;
using TestSupport::Implementation;
using TestSupport::Operation;
using TestSupport::Outcome;

using TestSupport::sanitized;

// About 10^7 pairs over the 24 operations; under the sanitizers a twentieth of that, with coarse
// sampling a quarter.
const int pairsPerOperation = sanitized                       ? 20'000
                              : TestSupport::coarseSampling() ? 105'000
                                                              : 420'000;
constexpr int differencesShown = 10;

struct Disagreements {
    std::uint64_t count = 0;
    std::vector<std::string> first;
};

// What is held against the reference model: the fast path, or the portable rounding.
using Candidate = Outcome (*)(Operation op, std::uint64_t a, std::uint64_t b);

Outcome fastPath(Operation op, std::uint64_t a, std::uint64_t b) {
    return evaluate(Implementation::fast, op, a, b);
}

Outcome portableRounding(Operation op, std::uint64_t a, std::uint64_t) {
    return TestSupport::portableRounding(op, a);
}

Disagreements compareImplementations(Candidate candidate, Operation op, std::uint64_t seed,
                                     int pairs) {
    Runtime::ErrorTrap trap;
    TestSupport::OperandSource source(seed);
    Disagreements found;
    for (int i = 0; i < pairs; ++i) {
        const auto operands = source.next(op);
        const auto fast = candidate(op, operands.a, operands.b);
        const auto reference = evaluate(Implementation::reference, op, operands.a, operands.b);
        if (!(fast == reference)) {
            ++found.count;
            if (found.first.size() < differencesShown) {
                found.first.push_back(
                    TestSupport::describeMismatch(op, operands.a, operands.b, fast, reference));
            }
        }
    }
    return found;
}

std::string report(const Disagreements& found) {
    std::string text = std::to_string(found.count) + " mismatches; first ones:\n";
    for (const auto& line : found.first) {
        text += "  " + line + "\n";
    }
    return text;
}

std::vector<Operation> everyOperation() {
    std::vector<Operation> ops;
    for (int i = 0; i < TestSupport::operationCount; ++i) {
        ops.push_back(static_cast<Operation>(i));
    }
    return ops;
}

class Differential : public ::testing::TestWithParam<Operation> {
protected:
    void SetUp() override { Numeric::prepareHost(); }
};

TEST_P(Differential, FastPathMatchesReferenceModel) {
    const Operation op = GetParam();
    const auto found = compareImplementations(
        &fastPath, op, 0x5EED'0000u + static_cast<std::uint64_t>(op), pairsPerOperation);
    EXPECT_EQ(found.count, 0u) << report(found);
}

// "round_s" for round.s.
std::string caseName(const ::testing::TestParamInfo<Operation>& param) {
    std::string name(TestSupport::nameOf(param.param));
    for (char& c : name) {
        if (c == '.') {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, Differential, ::testing::ValuesIn(everyOperation()),
                         caseName);

class PortableRounding : public ::testing::TestWithParam<Operation> {};

// The mismatches show as "fast", the side that a host without x86's conversion runs.
TEST_P(PortableRounding, MatchesReferenceModel) {
    const Operation op = GetParam();
    const auto found = compareImplementations(
        &portableRounding, op, 0x5EED'1000u + static_cast<std::uint64_t>(op), pairsPerOperation);
    EXPECT_EQ(found.count, 0u) << report(found);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, PortableRounding,
                         ::testing::Values(Operation::roundSingle, Operation::roundDouble),
                         caseName);

}  // namespace
