// Writes the frozen arithmetic vectors: for every operation in each format, a few thousand distinct
// operands from the seeded targeted operand source, each with the reference model's outcome, one
// file per operation in the format of the edge table. The tests read them back and hold both the
// fast path and the reference model to them, so a change of any result bit fails even when both
// change together.
//
//   velkra_vectors <directory>      (the checked-in files live in tests/numeric/vectors)
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "errors/RaiseTesting.h"
#include "numeric/testing/Agreement.h"
#include "numeric/testing/OperandSource.h"

namespace {

using TestSupport::Implementation;
using TestSupport::Operation;

constexpr int linesPerFile = 3000;
constexpr std::uint64_t seedBase = 0x7EC7'0000u;

struct File {
    const char* name;
    Operation op;
};

constexpr File files[] = {
    {"add_single", Operation::addSS},           {"add_double", Operation::addDD},
    {"subtract_single", Operation::subtractSS}, {"subtract_double", Operation::subtractDD},
    {"multiply_single", Operation::multiplySS}, {"multiply_double", Operation::multiplyDD},
    {"divide_single", Operation::divideSS},     {"divide_double", Operation::divideDD},
    {"compare_single", Operation::compareSS},   {"compare_double", Operation::compareDD},
    {"to_double", Operation::toDouble},         {"to_single", Operation::toSingle},
    {"round_single", Operation::roundSingle},   {"round_double", Operation::roundDouble},
};

bool write(const std::string& directory, const File& file) {
    const std::string path = directory + "/" + file.name + ".txt";
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const Operation op = file.op;
    const std::uint64_t seed = seedBase + static_cast<std::uint64_t>(op);
    const std::string name(TestSupport::nameOf(op));
    std::fprintf(
        out,
        "# %s: %d distinct operands from the targeted operand source (seed %" PRIX64
        "), each with\n"
        "# the reference model's outcome. Written by tools/vectors; regenerate rather than edit.\n"
        "# Format as in edge_cases.txt: operation, operands in hex, \"->\", the expected "
        "outcome.\n",
        name.c_str(), linesPerFile, seed);
    TestSupport::OperandSource source(seed);
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    while (static_cast<int>(seen.size()) < linesPerFile) {
        const auto operands = source.next(op);
        if (!seen.insert({operands.a, operands.b}).second) {
            continue;
        }
        std::string line = name + " " + TestSupport::hex(operands.a, TestSupport::leftIsDouble(op));
        if (!TestSupport::isUnary(op)) {
            line += " " + TestSupport::hex(operands.b, TestSupport::rightIsDouble(op));
        }
        const auto outcome =
            TestSupport::evaluate(Implementation::reference, op, operands.a, operands.b);
        line += " -> " + TestSupport::describeOutcome(op, outcome);
        std::fprintf(out, "%s\n", line.c_str());
    }
    const bool ok = std::fclose(out) == 0;
    if (ok) {
        std::printf("%s: %d lines\n", path.c_str(), linesPerFile);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkra_vectors <directory>\n");
        return 2;
    }
    const Runtime::ErrorTrap trap;
    for (const File& file : files) {
        if (!write(argv[1], file)) {
            return 1;
        }
    }
    return 0;
}
