// What the final wait costs while nothing happens, counted under strace in a tmux pane: the system
// calls of a few seconds of the wait, with an empty input queue (none: the wait sleeps) and with
// keys typed ahead during the run (a look at the queue a few times a second, never far apart),
// and the next key still ends the wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::TmuxSession;

namespace {

double secondsSinceEpoch() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Call {
    double at;  // seconds since the epoch, as strace -ttt writes them
    std::string name;
};

// The calls of a strace -ttt log that began inside [from, to].
std::vector<Call> callsBetween(const std::string& log, double from, double to) {
    std::vector<Call> calls;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double at = 0;
        std::string rest;
        if (!(fields >> at >> rest) || at < from || at > to) {
            continue;
        }
        calls.push_back({at, rest.substr(0, rest.find('('))});
    }
    return calls;
}

std::string listed(const std::vector<Call>& calls) {
    std::string out;
    for (const Call& c : calls) {
        out += std::to_string(c.at) + " " + c.name + "\n";
    }
    return out;
}

struct IdleCase : TestSupport::NamedCase {
    std::string typedAhead;
    // Bounds on the calls made over the window.
    std::size_t fewestCalls;
    std::size_t mostCalls;
};

class FinalWaitCost : public ::testing::TestWithParam<IdleCase> {};

constexpr auto window = 3s;

TEST_P(FinalWaitCost, FewSystemCallsWhileNothingHappens) {
    const IdleCase& c = GetParam();
    int status = -1;
    TestSupport::runCommand("command -v strace >/dev/null", &status);
    ASSERT_EQ(status, 0) << "this check needs strace (Debian package strace)";

    const std::string log = ::testing::TempDir() + "velkra-idle-" + c.name + "-" +
                            std::to_string(::getpid()) + ".strace";
    // The leak check of a sanitizer build cannot work under ptrace; everything else still runs.
    TmuxSession s("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -ttt -o " +
                  log + " " + E2e::termTestPath + " 2");
    ASSERT_TRUE(s.waitForText("Progress:", 30s)) << s.capture();
    if (!c.typedAhead.empty()) {
        s.sendLiteral(c.typedAhead);
    }
    ASSERT_TRUE(s.waitForText("Result:", 120s)) << s.capture();
    std::this_thread::sleep_for(500ms);  // the wait has begun
    const double from = secondsSinceEpoch();
    std::this_thread::sleep_for(window);
    const double to = secondsSinceEpoch();
    EXPECT_FALSE(s.exited()) << "keys typed during the run must not end the wait";
    s.sendLiteral("q");
    EXPECT_EQ(s.waitForExit(10s), std::optional<int>(0)) << s.capture();

    const std::vector<Call> calls = callsBetween(log, from, to);
    EXPECT_GE(calls.size(), c.fewestCalls) << listed(calls);
    EXPECT_LE(calls.size(), c.mostCalls) << listed(calls);
    // Between two looks at the queue no more time passes than a new key may stay unseen.
    double longestPause = 0;
    double previousLook = from;
    for (const Call& call : calls) {
        if (call.name == "ioctl") {
            longestPause = std::max(longestPause, call.at - previousLook);
            previousLook = call.at;
        }
    }
    if (!c.typedAhead.empty()) {
        EXPECT_LT(longestPause, 0.35) << listed(calls);
    }
    ::unlink(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Queues, FinalWaitCost,
    ::testing::Values(
        // Nothing typed: the wait sleeps in one call begun before the window.
        IdleCase{"EmptyQueue", "", 0, 2},
        // Typed ahead: a look (poll and count) at most five times a second, 30 calls in 3 s.
        IdleCase{"KeysTypedAhead", "abc", 4, 40}),
    TestSupport::caseName);

}  // namespace
