// The hex vectors of tests/numeric/vectors, each case checked against both the fast path and the
// reference model: the two must agree with each other and with the recorded outcome. edge_cases.txt
// holds the hand-picked edges; the other files, one per operation and format, were generated once
// from the reference model by tools/vectors and freeze its results. The rounding cases also go
// through the portable rounding, which the fast path of hosts other than x86 uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PortableOutcome.h"
#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/testing/Agreement.h"

namespace {

using TestSupport::Implementation;
using TestSupport::Operation;

struct Vector {
    int line = 0;
    std::string text;
    Operation op{};
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::string expected;
};

// Every file the tests read; a missing one fails.
const char* const vectorFiles[] = {
    "edge_cases",      "add_single",      "add_double",    "subtract_single", "subtract_double",
    "multiply_single", "multiply_double", "divide_single", "divide_double",   "compare_single",
    "compare_double",  "to_double",       "to_single",     "round_single",    "round_double",
};

constexpr int mismatchesShown = 10;

// The build names the folder of the vector files (VELKRA_VECTORS_DIR): a compiler that rewrites
// source paths (-ffile-prefix-map, as packagers build) leaves the tests nothing else to find it by.
std::filesystem::path vectorFile(const std::string& name) {
    return std::filesystem::path(VELKRA_VECTORS_DIR) / (name + ".txt");
}

// A bit pattern of exactly the operand's width (8 or 16 hex digits).
std::optional<std::uint64_t> parsePattern(const std::string& token, bool isDouble) {
    if (token.size() != (isDouble ? 16u : 8u)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : token) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

// Reads every case; a malformed line fails the test rather than being skipped.
std::vector<Vector> readVectors(const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << "cannot open " << file;
    std::vector<Vector> vectors;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const std::string content = raw.substr(0, raw.find('#'));
        std::istringstream words(content);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) {
            tokens.push_back(word);
        }
        if (tokens.empty()) {
            continue;
        }
        Vector v;
        v.line = number;
        v.text = raw;
        const auto op = TestSupport::operationNamed(tokens[0]);
        const std::size_t operands = op && TestSupport::isUnary(*op) ? 1 : 2;
        if (!op || tokens.size() < operands + 3 || tokens[operands + 1] != "->") {
            ADD_FAILURE() << "line " << number << " is malformed: " << raw;
            continue;
        }
        v.op = *op;
        const auto a = parsePattern(tokens[1], TestSupport::leftIsDouble(v.op));
        const auto b = operands == 2 ? parsePattern(tokens[2], TestSupport::rightIsDouble(v.op))
                                     : std::optional<std::uint64_t>{0};
        if (!a || !b) {
            ADD_FAILURE() << "line " << number << " has an operand of the wrong width: " << raw;
            continue;
        }
        v.a = *a;
        v.b = *b;
        for (std::size_t i = operands + 2; i < tokens.size(); ++i) {
            v.expected += (i > operands + 2 ? " " : "") + tokens[i];
        }
        vectors.push_back(v);
    }
    return vectors;
}

class ArithmeticVectors : public ::testing::TestWithParam<const char*> {};

TEST_P(ArithmeticVectors, BothImplementationsGiveTheRecordedOutcome) {
    Numeric::prepareHost();
    Runtime::ErrorTrap trap;
    const auto vectors = readVectors(vectorFile(GetParam()));
    ASSERT_FALSE(vectors.empty());
    int mismatches = 0;
    std::string shown;
    const auto check = [&](const char* implementation, const Vector& v,
                           const TestSupport::Outcome& outcome) {
        const std::string got = TestSupport::describeOutcome(v.op, outcome);
        if (got != v.expected && ++mismatches <= mismatchesShown) {
            shown += "  line " + std::to_string(v.line) + ", " + implementation + " gives " + got +
                     ": " + v.text + "\n";
        }
    };
    for (const auto& v : vectors) {
        check("fast path", v, TestSupport::evaluate(Implementation::fast, v.op, v.a, v.b));
        check("reference model", v,
              TestSupport::evaluate(Implementation::reference, v.op, v.a, v.b));
        if (TestSupport::isRounding(v.op)) {
            check("portable rounding", v, TestSupport::portableRounding(v.op, v.a));
        }
    }
    EXPECT_EQ(mismatches, 0) << "first ones:\n" << shown;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, ArithmeticVectors, ::testing::ValuesIn(vectorFiles),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                             return std::string(file.param);
                         });

}  // namespace
