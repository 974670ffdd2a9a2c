// Ending signals that come more than once, with the real binary: `timeout` (which signals the
// child and then its process group), two interrupts a fifth of a millisecond apart and a closed
// terminal keep the record of the runs made; a signal at any moment of the start-up leaves no
// temporary; only a record whose write is stuck gives way to a further signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "platform/Signals.h"
#include "support/Files.h"
#include "support/Spawn.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;

// A named namespace: the end-to-end sources are built as one, and file-local names must differ.
namespace EndingSignalsE2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using TestSupport::entries;
using TestSupport::readFile;
using TestSupport::runCommand;
using TestSupport::scratchDirectory;
using TestSupport::shellQuote;

// The program with these arguments, standard input from the null device, standard output to
// `outFd` and standard error to the file `errPath`; the ending signals at their defaults and
// none blocked, as from a shell in the foreground.
pid_t spawnVelkra(const std::vector<std::string>& arguments, int outFd,
                  const std::string& errPath) {
    const pid_t pid = TestSupport::spawnWithDefaultSignals(
        E2e::velkraPath, arguments, {.outFd = outFd, .outPath = {}, .errPath = errPath},
        TestSupport::ProcessGroup::Inherited);
    EXPECT_NE(pid, -1) << std::strerror(errno);
    return pid;
}

// The child's wait status once it has ended, or nothing within the deadline.
std::optional<int> waitForEnd(pid_t pid, std::chrono::milliseconds deadline) {
    const Clock::time_point until = Clock::now() + deadline;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return status;
        }
        if (ended < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (Clock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
    }
}

bool killedBy(const std::optional<int>& status, int signal) {
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

// The tries of a `timeout` case. A sanitizer's build runs the workload some sixty times slower, so
// a try there takes more than a minute, and two of them show the same as twenty.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int timeoutTries = 2;
#else
constexpr int timeoutTries = 20;
#endif

// How long after its start a series is a few runs into its 20 runs here: four times a whole
// one-run series (the start-up and one run) on this machine as it is loaded now. The machine's
// load can change between tries, so a test that makes many asks again before each.
std::chrono::milliseconds midSeries(const std::string& dir) {
    const Clock::time_point start = Clock::now();
    int status = -1;
    runCommand(shellQuote(E2e::velkraPath) + " --runs 1 --format json --output " +
                   shellQuote(dir + "/calibration.json") + " 2>/dev/null </dev/null; exit $?",
               &status);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_EQ(status, 0);
    fs::remove(dir + "/calibration.json");
    return std::max<std::chrono::milliseconds>(took * 4, 300ms);
}

// The runs the program says the record holds ("SIGINT after 2 of 20 runs; ..."), or 0.
std::size_t runsSaid(const std::string& err, const std::string& signalName) {
    std::smatch m;
    if (std::regex_search(
            err, m,
            std::regex("velkra: " + signalName +
                       " after ([0-9]+) of 20 runs; the record holds the runs made"))) {
        return std::stoul(m[1]);
    }
    return 0;
}

// The record in the directory's f.json is that of a series `signalName` cut short after `runs`
// runs (at least `fewest` when the count could not be said), and nothing else is left beside it.
void expectRecord(const std::string& dir, const std::string& signalName, std::size_t runs,
                  std::size_t fewest, const std::string& which) {
    const std::string text = readFile(dir + "/f.json");
    ASSERT_TRUE(nlohmann::json::accept(text)) << which << ": " << text;
    const nlohmann::json j = nlohmann::json::parse(text);
    EXPECT_EQ(j["complete"], false) << which;
    EXPECT_EQ(j["interruptedBy"], signalName) << which;
    if (runs > 0) {
        EXPECT_EQ(j["runs"].size(), runs) << which;
    }
    EXPECT_GE(j["runs"].size(), fewest) << which;
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"f.json"})) << which;
}

// As expectRecord, with the runs standard error says the record holds.
void expectKept(const std::string& dir, const std::string& signalName, const std::string& err,
                const std::string& which) {
    const std::size_t said = runsSaid(err, signalName);
    EXPECT_GT(said, 0u) << which << ": " << err;
    expectRecord(dir, signalName, said, 1, which + ": " + err);
}

struct TimeoutCase : TestSupport::NamedCase {
    int signal;
};

class InterruptedByTimeout : public ::testing::TestWithParam<TimeoutCase> {};

}  // namespace EndingSignalsE2e

using namespace EndingSignalsE2e;

// GNU timeout signals the program and then its whole process group, so the signal comes twice
// within microseconds; the record of the runs made is written all the same, every time.
TEST_P(InterruptedByTimeout, KeepsTheRecordEveryTime) {
    const TimeoutCase& c = GetParam();
    const std::string dir = scratchDirectory(std::string("timeout-") + c.name);
    for (int attempt = 1; attempt <= timeoutTries; ++attempt) {
        const std::chrono::milliseconds after = midSeries(dir);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(after.count()) / 1000);
        std::ofstream(dir + "/f.json") << "old\n";
        int status = -1;
        runCommand("timeout -s " + std::string(c.name).substr(3) + " " + seconds + " " +
                       shellQuote(E2e::velkraPath) + " --runs 20 --format json --output " +
                       shellQuote(dir + "/f.json") + " 2> " + shellQuote(dir + ".err") +
                       " </dev/null; exit $?",
                   &status);
        EXPECT_EQ(status, 124) << "try " << attempt;
        expectKept(dir, c.name, readFile(dir + ".err"),
                   "try " + std::to_string(attempt) + " after " + seconds + " s");
        if (HasFailure()) {
            break;
        }
    }
    fs::remove_all(dir);
    fs::remove(dir + ".err");
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedByTimeout,
                         ::testing::Values(TimeoutCase{"SIGINT", SIGINT},
                                           TimeoutCase{"SIGTERM", SIGTERM},
                                           TimeoutCase{"SIGHUP", SIGHUP}),
                         TestSupport::caseName);

// A second interrupt a fifth of a millisecond after the first does not undo the ending the first
// began: the record is written and the process dies by the interrupt.
TEST(InterruptedTwice, AFifthOfAMillisecondApartKeepsTheRecord) {
    const std::string dir = scratchDirectory("twice");
    const std::chrono::milliseconds after = midSeries(dir);
    for (int attempt = 1; attempt <= 5 && !HasFailure(); ++attempt) {
        std::ofstream(dir + "/f.json") << "old\n";
        const pid_t pid =
            spawnVelkra({"--runs", "20", "--format", "json", "--output", dir + "/f.json"},
                        STDOUT_FILENO, dir + ".err");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(after);
        ::kill(pid, SIGINT);
        const Clock::time_point first = Clock::now();
        while (Clock::now() - first < 200us) {
        }
        ::kill(pid, SIGINT);
        const std::optional<int> status = waitForEnd(pid, 30s);
        EXPECT_TRUE(killedBy(status, SIGINT)) << "try " << attempt;
        expectKept(dir, "SIGINT", readFile(dir + ".err"), "try " + std::to_string(attempt));
    }
    fs::remove_all(dir);
    fs::remove(dir + ".err");
}

// Whenever in the first milliseconds a signal comes, while the program installs its handlers and
// makes the results file's temporary, the old file is all that is left.
TEST(EarlySignal, AtAnyMomentOfTheStartUpLeavesNoTemporary) {
    const std::string dir = scratchDirectory("early");
    std::ofstream(dir + "/f.json") << "old\n";
    std::mt19937 random(20260501);
    std::uniform_int_distribution<int> microseconds(0, 10'000);
    for (int attempt = 1; attempt <= 300; ++attempt) {
        const int delay = microseconds(random);
        const pid_t pid =
            spawnVelkra({"--runs", "20", "--output", dir + "/f.json"}, STDOUT_FILENO, "/dev/null");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGTERM);
        const std::optional<int> status = waitForEnd(pid, 30s);
        ASSERT_TRUE(killedBy(status, SIGTERM)) << "try " << attempt << ", " << delay << " us";
        ASSERT_EQ(entries(dir), (std::vector<std::string>{"f.json"}))
            << "try " << attempt << ", " << delay << " us";
    }
    EXPECT_EQ(readFile(dir + "/f.json"), "old\n");
    fs::remove_all(dir);
}

// A terminal closed under an interactive shell: the kernel's SIGHUP and the shell's come a
// fraction of a millisecond apart, and the record is kept.
TEST(ClosedTerminal, UnderAnInteractiveShellKeepsTheRecord) {
    const std::string dir = scratchDirectory("closed-terminal");
    for (int attempt = 1; attempt <= 3 && !HasFailure(); ++attempt) {
        std::ofstream(dir + "/f.json") << "old\n";
        const std::string pidFile = dir + ".pid";
        fs::remove(pidFile);
        pid_t pid = -1;
        {
            TestSupport::TmuxSession s(
                "exec bash --norc --noprofile -i",
                {.width = 80, .height = 25, .env = {{"TERM", "xterm-256color"}, {"PS1", "$ "}}});
            ASSERT_TRUE(s.waitForText("$", 10s)) << s.capture();
            // Standard error stays on the terminal, which shows the progress line and is gone
            // when the record is written.
            s.sendLiteral("sh -c 'echo $$ > " + pidFile + "; exec " + E2e::velkraCommand +
                          " --runs 20 --format json --output " + dir + "/f.json'");
            s.sendKeys("Enter");
            ASSERT_TRUE(s.waitForText("run 3 of 20", 60s)) << s.capture();
            std::ifstream(pidFile) >> pid;
            ASSERT_GT(pid, 0);
            s.tmux("kill-pane");
        }
        // Not this process's child: gone once no signal reaches it.
        const Clock::time_point until = Clock::now() + 30s;
        while (::kill(pid, 0) == 0 && Clock::now() < until) {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_NE(::kill(pid, 0), 0) << "try " << attempt;
        expectRecord(dir, "SIGHUP", 0, 2, "try " + std::to_string(attempt));
        fs::remove(pidFile);
    }
    fs::remove_all(dir);
}

// A record that cannot get out (standard output a pipe that is full and that nobody reads) holds
// the repeats back only so long: after the documented limit a further signal ends the program.
TEST(StuckRecord, AFurtherSignalAfterTheLimitEndsTheProgram) {
    const std::string dir = scratchDirectory("stuck");
    const std::chrono::milliseconds after = midSeries(dir);
    int pipeFds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    // Full before the program starts: its first write of the record blocks.
    ::fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(pipeFds[1], block.data(), block.size()) > 0) {
    }
    ::fcntl(pipeFds[1], F_SETFL, 0);
    const pid_t pid = spawnVelkra({"--runs", "20", "--format", "json"}, pipeFds[1], dir + "/err");
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(after);
    ::kill(pid, SIGINT);
    const Clock::time_point first = Clock::now();
    const Clock::time_point until = first + 30s;
    while (runsSaid(readFile(dir + "/err"), "SIGINT") == 0 && Clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GT(runsSaid(readFile(dir + "/err"), "SIGINT"), 0u) << readFile(dir + "/err");
    // Within the limit the repeats are held back while the record waits for its reader.
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGINT);
    EXPECT_FALSE(waitForEnd(pid, 300ms)) << "ended within the limit";
    std::this_thread::sleep_until(
        first + std::chrono::milliseconds(Platform::Signals::stuckEndingMilliseconds + 300));
    ::kill(pid, SIGHUP);
    const std::optional<int> status = waitForEnd(pid, 10s);
    EXPECT_TRUE(killedBy(status, SIGHUP));
    if (!status) {
        ::kill(pid, SIGKILL);
        waitForEnd(pid, 10s);
    }
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    fs::remove_all(dir);
}
