// --copies with the real binary: 2 and 4 copies where the machine has the processors (skipped,
// saying why, where it has not; the end-to-end tests never run under an emulator), each on its
// own processor with the one copy's digest, throughput and scaling consistent with the copies'
// times; a flipped bit in one copy, a copy killed, Ctrl-C to the whole group; and the refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "platform/HostConditions.h"
#include "support/Files.h"
#include "support/RecordSchema.h"
#include "support/Spawn.h"
#include "support/Tmux.h"

// A named namespace: the end-to-end sources are built as one, and file-local names must differ.
namespace CopiesE2e {

using Clock = std::chrono::steady_clock;
using TestSupport::readFile;
using TestSupport::runCommand;
using TestSupport::shellQuote;
using Json = nlohmann::json;

// `program` with the arguments in a process group of its own (as a shell's job), standard output
// to `outPath` and standard error to `errPath`, the ending signals at their defaults.
pid_t spawnJob(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outPath, const std::string& errPath) {
    return TestSupport::spawnWithDefaultSignals(
        program, arguments, {.outFd = -1, .outPath = outPath, .errPath = errPath},
        TestSupport::ProcessGroup::OwnGroup);
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The processes whose parent is `parent` (from /proc: the copies are not this test's children).
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) {
            continue;
        }
        const std::string stat = readFile("/proc/" + name + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size()) {
            continue;
        }
        // After the name: " S PPID ..."
        if (std::stol(stat.substr(close + 4)) == parent) {
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return children;
}

// The children of `parent` once there are `count` of them, waiting at most ten minutes (the one
// copy's runs come first).
std::vector<pid_t> copiesOf(pid_t parent, std::size_t count) {
    const auto deadline = Clock::now() + std::chrono::minutes(10);
    std::vector<pid_t> children;
    while ((children = childrenOf(parent)).size() < count && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return children;
}

// Neither running nor a zombie: ended and reaped.
bool gone(pid_t pid) { return readFile("/proc/" + std::to_string(pid) + "/stat").empty(); }

std::size_t processors() { return Platform::processorAffinity().size(); }

#define SKIP_WITHOUT_PROCESSORS(n)                                                             \
    if (processors() < (n)) {                                                                  \
        GTEST_SKIP() << "this machine gives the tests " << processors() << " processors, and " \
                     << (n) << " copies need " << (n);                                         \
    }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class CopiesRecord : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CopiesRecord, EveryCopyOnItsProcessorWithTheOneCopysDigest) {
    const std::size_t k = GetParam();
    SKIP_WITHOUT_PROCESSORS(k);
    const TestSupport::ScopedScratchDirectory scratch("copies-record");
    const std::string& dir = scratch.path();
    int status = -1;
    runCommand(E2e::velkraCommand + " --runs 3 --warmup 1 --copies " + std::to_string(k) +
                   " --format json --output " + shellQuote(dir + "/r.json") + " 2>" +
                   shellQuote(dir + "/err"),
               &status);
    ASSERT_EQ(status, 0) << readFile(dir + "/err");
    const std::string text = readFile(dir + "/r.json");
    if (TestSupport::canValidateRecords()) {
        EXPECT_EQ(TestSupport::recordSchemaProblems(text), "");
    }
    const Json record = Json::parse(text);
    const Json& copies = record["copies"];
    ASSERT_EQ(copies["processors"].size(), k);
    ASSERT_EQ(copies["rounds"].size(), 3u);
    EXPECT_EQ(copies["warmupRounds"], 1);
    std::vector<double> rounds;
    for (const Json& round : copies["rounds"]) {
        ASSERT_EQ(round["runs"].size(), k);
        std::set<unsigned> on;
        double slowest = 0;
        for (std::size_t c = 0; c < k; ++c) {
            const Json& run = round["runs"][c];
            EXPECT_EQ(run["kernelStateDigest"], record["kernelStateDigest"]);
            EXPECT_EQ(run["processorAtStart"], copies["processors"][c]);
            EXPECT_EQ(run["processorAtEnd"], copies["processors"][c]);
            on.insert(run["processorAtStart"].get<unsigned>());
            slowest = std::max(slowest, run["monotonicSeconds"].get<double>());
        }
        EXPECT_EQ(on.size(), k) << "two copies on one processor";
        EXPECT_DOUBLE_EQ(round["monotonicSeconds"].get<double>(), slowest);
        rounds.push_back(slowest);
    }
    // The one copy ran on the first copy's processor.
    for (const Json& run : record["runs"]) {
        EXPECT_EQ(run["processorAtStart"], copies["processors"][0]);
    }
    const Json& summary = copies["summary"];
    const double throughput = static_cast<double>(k) / median(rounds);
    EXPECT_NEAR(summary["throughputRunsPerSecond"]["value"].get<double>(), throughput,
                1e-9 * throughput);
    // The scaling is the copies times a ratio of the one copy's times to the rounds': within the
    // extremes of those ratios, and its share is the scaling over the copies.
    std::vector<double> one;
    for (const Json& run : record["runs"]) {
        one.push_back(run["monotonicSeconds"].get<double>());
    }
    const double scaling = summary["scaling"]["value"].get<double>();
    const auto kk = static_cast<double>(k);
    EXPECT_GE(scaling, kk * *std::min_element(one.begin(), one.end()) /
                           *std::max_element(rounds.begin(), rounds.end()) * (1 - 1e-12));
    EXPECT_LE(scaling, kk * *std::max_element(one.begin(), one.end()) /
                           *std::min_element(rounds.begin(), rounds.end()) * (1 + 1e-12));
    EXPECT_NEAR(summary["scalingShare"]["value"].get<double>(), scaling / kk, 1e-12);
    EXPECT_EQ(record["complete"], true);
    EXPECT_EQ(copies["failure"], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Copies, CopiesRecord, ::testing::Values(2, 4),
                         [](const auto& p) { return std::to_string(p.param) + "Copies"; });

TEST(CopiesE2e, AFlippedBitInOneCopyEndsTheSeriesNamingIt) {
    SKIP_WITHOUT_PROCESSORS(2);
    const std::vector<unsigned> affinity = Platform::processorAffinity();
    const TestSupport::ScopedScratchDirectory scratch("copies-flip");
    const std::string& dir = scratch.path();
    int status = -1;
    runCommand(shellQuote(VELKRA_COPIESTEST_PATH) + " " + std::to_string(affinity[1]) +
                   " --runs 2 --copies 2 --format json --output " + shellQuote(dir + "/r.json") +
                   " 2>" + shellQuote(dir + "/err"),
               &status);
    EXPECT_EQ(status, 3);
    const std::string err = readFile(dir + "/err");
    EXPECT_NE(err.find("copy 2 on processor " + std::to_string(affinity[1]) +
                       " did not do the same work as the one copy (kernel state digest "),
              std::string::npos)
        << err;
    const Json record = Json::parse(readFile(dir + "/r.json"));
    EXPECT_EQ(record["complete"], false);
    EXPECT_EQ(record["copies"]["failure"]["kind"], "different-work");
    EXPECT_EQ(record["copies"]["failure"]["copy"], 2);
    EXPECT_NE(record["copies"]["failure"]["kernelStateDigest"], record["kernelStateDigest"]);
}

// A series of 20 runs and 20 rounds of 2 copies, and the moment to act in it: a quarter as long
// into the rounds as the one copy's runs took, so about five rounds in, in any build (a sanitizer's
// runs take many times as long as a release's). On a busy machine the rounds may still end first:
// the tests then try again, three times at most.
struct Disturbed {
    explicit Disturbed(const std::string& name) : scratch(name), dir(scratch.path()) {}

    TestSupport::ScopedScratchDirectory scratch;
    const std::string& dir;
    pid_t series = -1;
    std::vector<pid_t> copies;
};

void startRounds(Disturbed& d) {
    const auto started = Clock::now();
    d.series = spawnJob(E2e::velkraPath, {"--runs", "20", "--copies", "2", "--format", "json"},
                        d.dir + "/out", d.dir + "/err");
    d.copies = copiesOf(d.series, 2);
    std::this_thread::sleep_for((Clock::now() - started) / 4);
}

TEST(CopiesE2e, ACopyKilledEndsTheSeriesWith255NamingIt) {
    SKIP_WITHOUT_PROCESSORS(2);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Disturbed d("copies-killed");
        startRounds(d);
        ASSERT_EQ(d.copies.size(), 2u) << readFile(d.dir + "/err");
        std::vector<pid_t> copies = d.copies;
        std::sort(copies.begin(), copies.end());
        kill(copies[1], SIGKILL);  // the later fork: copy 2
        const int status = waitFor(d.series);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && attempt < 3) {
            continue;  // every round was made before the copy was killed
        }
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 255);
        const std::string err = readFile(d.dir + "/err");
        EXPECT_NE(err.find("velkra: copy 2 on processor "), std::string::npos) << err;
        EXPECT_NE(err.find(" killed by SIGKILL after "), std::string::npos) << err;
        const Json record = Json::parse(readFile(d.dir + "/out"));
        EXPECT_EQ(record["complete"], false);
        EXPECT_EQ(record["copies"]["failure"]["status"], "killed by SIGKILL");
        EXPECT_TRUE(gone(copies[0]));
        return;
    }
}

TEST(CopiesE2e, CtrlCKeepsTheCompleteRoundsAndLeavesNoProcess) {
    SKIP_WITHOUT_PROCESSORS(2);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Disturbed d("copies-interrupted");
        startRounds(d);
        ASSERT_EQ(d.copies.size(), 2u) << readFile(d.dir + "/err");
        // A terminal's Ctrl-C reaches the whole foreground group: the series and every copy.
        kill(-d.series, SIGINT);
        const int status = waitFor(d.series);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && attempt < 3) {
            continue;  // every round was made before the signal
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGINT);
        const std::string text = readFile(d.dir + "/out");
        if (TestSupport::canValidateRecords()) {
            EXPECT_EQ(TestSupport::recordSchemaProblems(text), "");
        }
        const Json record = Json::parse(text);
        EXPECT_EQ(record["complete"], false);
        EXPECT_EQ(record["interruptedBy"], "SIGINT");
        EXPECT_EQ(record["runs"].size(), 20u);
        EXPECT_LT(record["copies"]["rounds"].size(), 20u);
        for (const Json& round : record["copies"]["rounds"]) {
            EXPECT_EQ(round["runs"].size(), 2u);
        }
        for (const pid_t copy : d.copies) {
            EXPECT_TRUE(gone(copy)) << "copy " << copy << " outlived the series";
        }
        return;
    }
}

struct RefusedCase : TestSupport::NamedCase {
    std::string arguments;
    std::string said;
    bool oneProcessor = false;  // run under taskset with the first processor of the affinity
};

class CopiesRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CopiesRefused, ExitWith2BeforeAnyRun) {
    const TestSupport::ScopedScratchDirectory scratch("copies-refused");
    const std::string& dir = scratch.path();
    int status = -1;
    const std::string taskset =
        GetParam().oneProcessor
            ? "taskset -c " + std::to_string(Platform::processorAffinity().front()) + " "
            : "";
    const std::string out = runCommand(taskset + E2e::velkraCommand + " " + GetParam().arguments +
                                           " 2>" + shellQuote(dir + "/err"),
                                       &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(readFile(dir + "/err").find(GetParam().said), std::string::npos)
        << readFile(dir + "/err");
}

INSTANTIATE_TEST_SUITE_P(
    Values, CopiesRefused,
    ::testing::Values(
        RefusedCase{"None", "--runs 2 --copies 0", "option '--copies' takes a whole number"},
        RefusedCase{"WithoutRuns", "--copies 2", "option '--copies' needs --runs N"},
        RefusedCase{"MoreThanTheAffinity", "--runs 2 --copies 1000",
                    "option '--copies' asks for 1000 copies, one a processor, and this process "
                    "may use"},
        // taskset gives the program one processor: two copies are one too many.
        RefusedCase{"MoreThanTaskset", "--runs 2 --copies 2", "and this process may use 1 (",
                    true}),
    TestSupport::caseName);

}  // namespace CopiesE2e
