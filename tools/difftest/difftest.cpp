// The long difference run: every operation of the fast path against the reference model, on the
// targeted and random operands of the operand source, over all cores. Prints per operation the pairs
// checked and the mismatches, with the first mismatches in hex. Exit status 0 when all agree.
//
//   velkra_difftest [--pairs N] [--threads T] [--seed S] [--op NAME]...
//
// N is the total number of pairs (default 1000000000), T the worker threads (default: all cores),
// S the seed (default 1), NAME an operation such as add.ss or toSingle.d (default: all of them).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "errors/RaiseTesting.h"
#include "numeric/Arithmetic.h"
#include "numeric/testing/Agreement.h"
#include "numeric/testing/OperandSource.h"

namespace {

using TestSupport::Implementation;
using TestSupport::Operation;

constexpr std::size_t mismatchesKept = 20;
constexpr std::uint64_t batch = 1u << 16;  // pairs a worker takes at a time

struct Options {
    std::uint64_t pairs = 1'000'000'000;
    unsigned threads = 0;
    std::uint64_t seed = 1;
    std::vector<Operation> operations;
};

struct Tally {
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> mismatches{0};
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "velkra_difftest: %s\n", problem);
    std::fprintf(stderr,
                 "usage: velkra_difftest [--pairs N] [--threads T] [--seed S] [--op NAME]...\n");
    std::exit(2);
}

std::uint64_t number(const char* text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (end == text || *end != '\0') {
        usage("expected a number");
    }
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) {
            usage("missing value");
        }
        const char* value = argv[++i];
        if (arg == "--pairs") {
            options.pairs = number(value);
        } else if (arg == "--threads") {
            options.threads = static_cast<unsigned>(number(value));
        } else if (arg == "--seed") {
            options.seed = number(value);
        } else if (arg == "--op") {
            const auto op = TestSupport::operationNamed(value);
            if (!op) {
                usage("unknown operation");
            }
            options.operations.push_back(*op);
        } else {
            usage("unknown option");
        }
    }
    if (options.operations.empty()) {
        for (int i = 0; i < TestSupport::operationCount; ++i) {
            options.operations.push_back(static_cast<Operation>(i));
        }
    }
    if (options.threads == 0) {
        options.threads = std::max(1u, std::thread::hardware_concurrency());
    }
    return options;
}

// What the run found: per operation (in the order of Options::operations) the pairs checked and
// the mismatches, the first mismatches in full, and the time the run took.
struct Findings {
    explicit Findings(std::size_t operations) : tallies(operations) {}

    std::vector<Tally> tallies;
    std::mutex mismatchLock;  // guards firstMismatches
    std::vector<std::string> firstMismatches;
    double seconds = 0.0;
};

// Batch `index` of the run. Batches go round the operations; each has its own operand stream from
// the seed and its index.
void checkBatch(const Options& options, std::uint64_t index, Findings& findings) {
    const auto slot = static_cast<std::size_t>(index % options.operations.size());
    const Operation op = options.operations[slot];
    TestSupport::OperandSource source(options.seed * 0x9E37'79B9'7F4A'7C15ull ^ (index << 8) ^
                                      static_cast<std::uint64_t>(op));
    const std::uint64_t count = std::min(batch, options.pairs - index * batch);
    std::uint64_t found = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto operands = source.next(op);
        const auto fast = TestSupport::evaluate(Implementation::fast, op, operands.a, operands.b);
        const auto reference =
            TestSupport::evaluate(Implementation::reference, op, operands.a, operands.b);
        if (!(fast == reference)) {
            ++found;
            const std::lock_guard<std::mutex> lock(findings.mismatchLock);
            if (findings.firstMismatches.size() < mismatchesKept) {
                findings.firstMismatches.push_back(
                    TestSupport::describeMismatch(op, operands.a, operands.b, fast, reference));
            }
        }
    }
    findings.tallies[slot].checked += count;
    findings.tallies[slot].mismatches += found;
}

// Every batch, shared out over the worker threads as they come free.
void run(const Options& options, Findings& findings) {
    std::atomic<std::uint64_t> nextBatch{0};
    const std::uint64_t batches = (options.pairs + batch - 1) / batch;
    const auto started = std::chrono::steady_clock::now();
    auto work = [&] {
        Numeric::prepareHost();
        for (std::uint64_t index = nextBatch.fetch_add(1); index < batches;
             index = nextBatch.fetch_add(1)) {
            checkBatch(options, index, findings);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < options.threads; ++t) {
        workers.emplace_back(work);
    }
    for (auto& worker : workers) {
        worker.join();
    }
    findings.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The table of operations, the totals and the first mismatches. Gives the exit status: 0 when
// every pair agreed.
int report(const Options& options, const Findings& findings) {
    std::uint64_t total = 0;
    std::uint64_t totalMismatches = 0;
    std::printf("%-14s %14s %12s\n", "operation", "pairs", "mismatches");
    for (std::size_t i = 0; i < options.operations.size(); ++i) {
        const std::uint64_t checked = findings.tallies[i].checked;
        const std::uint64_t mismatches = findings.tallies[i].mismatches;
        total += checked;
        totalMismatches += mismatches;
        std::printf("%-14s %14llu %12llu\n",
                    std::string(TestSupport::nameOf(options.operations[i])).c_str(),
                    static_cast<unsigned long long>(checked),
                    static_cast<unsigned long long>(mismatches));
    }
    std::printf("%-14s %14llu %12llu   (%.1f s, %u threads, seed %llu)\n", "all",
                static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(totalMismatches), findings.seconds, options.threads,
                static_cast<unsigned long long>(options.seed));
    for (const auto& line : findings.firstMismatches) {
        std::printf("  %s\n", line.c_str());
    }
    return totalMismatches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // One trap for the whole run, set before the workers start: they only read it.
    const Runtime::ErrorTrap trap;
    Findings findings(options.operations.size());
    run(options, findings);
    return report(options, findings);
}
