// The copies' processes with small works of their own (never the workload): each copy on its
// processor, rounds that start together, a copy that dies or cannot be bound, a stop, a parent that
// is gone; and nothing left behind: no process, no zombie, no descriptor.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "numeric/testing/NamedCase.h"
#include "platform/Copies.h"
#include "platform/HostConditions.h"
#include "platform/WriteLoop.h"

// A named namespace: a unity build compiles the binary's sources as one, and file-local names
// must differ.
namespace CopiesTests {

using Platform::Copies::Group;
using Platform::Copies::Measured;
using Platform::Copies::Outcome;
using Kind = Outcome::Kind;

// CLOCK_MONOTONIC is one clock for the whole host, so stamps taken in different copies can be
// compared with each other. A reading of 2 s and 5 ns becomes 2000000005.
std::uint64_t now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

// Up to `wanted` processors of the process's affinity.
std::vector<unsigned> processors(std::size_t wanted) {
    // The min keeps resize from growing the list with zeros: 2 processors of affinity and 4 wanted
    // give 2. Tests therefore count copies by the size of the result and not by the number they
    // asked for.
    std::vector<unsigned> affinity = Platform::processorAffinity();
    affinity.resize(std::min(affinity.size(), wanted));
    return affinity;
}

// The iteration itself holds a descriptor on the directory, which adds the same amount to every
// count. Two counts can be compared, but one alone is not exact.
std::size_t openDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

// Neither running nor a zombie: /proc has no such process, or another one's ("Z" is a zombie).
bool gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The command name stands in parentheses and may itself contain spaces or a ')', so the search
    // runs from the end. In "12 (a) b) Z 1" the last ')' is the one after b, and the state letter
    // is two characters further on. The size check keeps that index inside a truncated line.
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

// The pids must be children of this process. A copy still running would give 0 and a zombie would
// give its own pid, so -1 with ECHILD means that someone has already waited for it. WNOHANG keeps
// a copy that is still alive from blocking the test.
void expectReaped(const std::vector<pid_t>& pids) {
    for (const pid_t pid : pids) {
        int status = 0;
        errno = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), -1) << "copy " << pid << " is not reaped";
        EXPECT_EQ(errno, ECHILD);
    }
}

const Platform::Copies::StopRequested never = [] { return false; };

TEST(Copies, RunEachOnItsProcessorAndReportEveryRoundInOrder) {
    const std::vector<unsigned> on = processors(4);
    // Counted before the group exists and compared after the inner block has destroyed it, so
    // whatever the group opened must be closed by then.
    const std::size_t descriptors = openDescriptors();
    std::vector<pid_t> pids;
    {
        Group group;
        const auto work = [](unsigned copy, std::uint32_t round) {
            Measured m;
            // The fields only carry test data here. Round 2 on copy 3 gives 2003, so a result from
            // another copy or left over from an earlier round cannot match.
            m.kernelStateDigest = 1000u * round + copy;
            const int cpu = sched_getcpu();
            m.processorAtStart = static_cast<unsigned>(cpu);
            m.resultBits = static_cast<std::uint32_t>(getpid());
            return m;
        };
        ASSERT_EQ(group.start(on, work, never).kind, Kind::done);
        // Copied out because the group is gone by the time the pids are checked for reaping.
        pids = group.processes();
        ASSERT_EQ(pids.size(), on.size());
        for (std::uint32_t round = 0; round < 3; ++round) {
            const Outcome outcome = group.round(never);
            ASSERT_EQ(outcome.kind, Kind::done);
            ASSERT_EQ(outcome.measured.size(), on.size());
            for (unsigned copy = 0; copy < on.size(); ++copy) {
                const Measured& m = outcome.measured[copy];
                EXPECT_EQ(m.kernelStateDigest, 1000u * round + copy);
                EXPECT_EQ(m.processorAtStart, on[copy]) << "copy " << copy;
                EXPECT_EQ(m.resultBits, static_cast<std::uint32_t>(pids[copy]));
            }
        }
    }
    expectReaped(pids);
    EXPECT_EQ(openDescriptors(), descriptors);
}

// No copy begins a round before every copy has finished the one before: the slow copy's end of
// round 0 comes before every copy's start of round 1.
TEST(Copies, StartARoundOnlyWhenEveryCopyIsReady) {
    const std::vector<unsigned> on = processors(3);
    Group group;
    // Each copy reports its start in monotonicNanoseconds and its end in kernelStateDigest. The
    // start must be stamped before the sleep, or the slow copy's delay would not lie between the
    // two.
    const auto work = [](unsigned copy, std::uint32_t round) {
        Measured m;
        m.monotonicNanoseconds = now();
        // Only copy 0 is slow, and only in round 0. The others finish about 150 ms earlier, so one
        // that went on without waiting would stamp its round 1 start before copy 0's end.
        if (copy == 0 && round == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        m.kernelStateDigest = now();
        return m;
    };
    ASSERT_EQ(group.start(on, work, never).kind, Kind::done);
    const Outcome first = group.round(never);
    const Outcome second = group.round(never);
    ASSERT_EQ(first.kind, Kind::done);
    ASSERT_EQ(second.kind, Kind::done);
    for (const Measured& m : second.measured) {
        EXPECT_GT(m.monotonicNanoseconds, first.measured[0].kernelStateDigest);
    }
}

// `end` runs inside the copy and is a plain function pointer, so the lambdas given for it must
// capture nothing. `said` is the exact text expected from statusText.
struct DeathCase : TestSupport::NamedCase {
    void (*end)();
    std::string said;
};

class CopyDeath : public ::testing::TestWithParam<DeathCase> {};

// Round 0 must succeed with every copy alive; the last copy then dies in round 1. With a single
// processor that is copy 0, and the test still holds.
TEST_P(CopyDeath, EndsTheGroupAndNamesTheCopyAndItsStatus) {
    const std::vector<unsigned> on = processors(2);
    const unsigned dying = static_cast<unsigned>(on.size() - 1);
    const DeathCase& c = GetParam();
    std::vector<pid_t> pids;
    {
        Group group;
        const auto work = [&c, dying](unsigned copy, std::uint32_t round) {
            if (copy == dying && round == 1) {
                c.end();
            }
            return Measured{};
        };
        ASSERT_EQ(group.start(on, work, never).kind, Kind::done);
        pids = group.processes();
        EXPECT_EQ(group.round(never).kind, Kind::done);
        const Outcome outcome = group.round(never);
        EXPECT_EQ(outcome.kind, Kind::died);
        EXPECT_EQ(outcome.copy, dying);
        EXPECT_EQ(Platform::Copies::statusText(outcome.status), c.said);
        // The others are ended with it.
        expectReaped(pids);
        // The group stays unusable after a death: a further round reports failed at once, neither
        // died again nor a wait for copies that no longer exist.
        EXPECT_EQ(group.round(never).kind, Kind::failed);
    }
}

// The signal cases need the copy to keep the default action of those signals. The exception must
// end as an exit status of 255; if it escaped to std::terminate, the text would name SIGABRT
// instead.
INSTANTIATE_TEST_SUITE_P(
    Endings, CopyDeath,
    ::testing::Values(DeathCase{"Killed", [] { raise(SIGKILL); }, "killed by SIGKILL"},
                      DeathCase{"Crashed", [] { raise(SIGSEGV); }, "killed by SIGSEGV"},
                      // The parent answers SIGTERM sent to it; one sent to a copy ends that copy.
                      DeathCase{"Terminated", [] { raise(SIGTERM); }, "killed by SIGTERM"},
                      DeathCase{"Exited", [] { _exit(7); }, "ended with exit status 7"},
                      DeathCase{"Threw", [] { throw std::runtime_error("no"); },
                                "ended with exit status 255"}),
    TestSupport::caseName);

// Each of these signals ends a process by default, so a round that is done shows that the copy
// ignored all three. They are raised in the copy itself, which leaves the test process untouched.
TEST(Copies, IgnoreTheSignalsATerminalSendsToTheirGroup) {
    Group group;
    const auto work = [](unsigned, std::uint32_t) {
        raise(SIGINT);
        raise(SIGHUP);
        raise(SIGQUIT);
        return Measured{};
    };
    ASSERT_EQ(group.start(processors(1), work, never).kind, Kind::done);
    EXPECT_EQ(group.round(never).kind, Kind::done);
}

TEST(Copies, OnAProcessorTheProcessMayNotUseAreRefusedBeforeAnyRound) {
    std::vector<unsigned> on = processors(2);
    // The highest number a cpu_set_t can hold, so the request can be expressed although the
    // processor is not in the affinity. The system answers EINVAL when a mask leaves no usable
    // processor.
    const unsigned beyond = CPU_SETSIZE - 1;
    ASSERT_LT(Platform::processorAffinity().back(), beyond);
    on.push_back(beyond);
    Group group;
    bool worked = false;
    const Outcome outcome = group.start(
        on, [&worked](unsigned, std::uint32_t) { return worked = true, Measured{}; }, never);
    EXPECT_EQ(outcome.kind, Kind::unpinned);
    EXPECT_EQ(outcome.copy, on.size() - 1);
    EXPECT_EQ(outcome.error, EINVAL);
    // The group is still in scope, so start itself must have reaped the copies it had made,
    // without help from the destructor.
    expectReaped(group.processes());
}

TEST(Copies, StopWithinAPollWhenAskedAndLeaveNoProcess) {
    Group group;
    const auto work = [](unsigned, std::uint32_t) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return Measured{};
    };
    ASSERT_EQ(group.start(processors(2), work, never).kind, Kind::done);
    const std::vector<pid_t> pids = group.processes();
    // The stop is asked for 100 ms from now, when the copies are already in their 60 s sleep. The
    // round can end early only by interrupting them.
    const auto asked = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    const Outcome outcome =
        group.round([asked] { return std::chrono::steady_clock::now() >= asked; });
    EXPECT_EQ(outcome.kind, Kind::stopped);
    expectReaped(pids);
}

// A copy whose parent dies mid-round (SIGKILL: no destructor, no handler) ends itself.
TEST(Copies, EndWhenTheirParentIsGone) {
    // The pids are known only in the forked process, whose memory the test cannot see, so they
    // come back through a pipe.
    int pidPipe[2];
    ASSERT_EQ(pipe(pidPipe), 0);
    // A process in between plays the parent, so that it can be killed without the test. The copies
    // are then grandchildren, which waitpid cannot reach; this is why gone() looks in /proc.
    const pid_t parent = fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        close(pidPipe[0]);
        Group group;
        const auto work = [](unsigned, std::uint32_t) {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return Measured{};
        };
        if (group.start(processors(2), work, never).kind != Kind::done) {
            // The child leaves by _exit throughout, so it never returns into the test runner it
            // was forked from. The status tells the step: 1 for the start, 3 for the write, 2 for
            // a round that returned.
            _exit(1);
        }
        const std::vector<pid_t> pids = group.processes();
        if (!Platform::writeLoop(pidPipe[1], reinterpret_cast<const char*>(pids.data()),
                                 pids.size() * sizeof(pid_t))) {
            _exit(3);
        }
        close(pidPipe[1]);
        group.round(never);
        _exit(2);
    }
    // The test's own write end has to be closed before the read, since a pipe reports its end only
    // when no writer is left.
    close(pidPipe[1]);
    std::vector<pid_t> pids(processors(2).size());
    const ssize_t got = read(pidPipe[0], pids.data(), pids.size() * sizeof(pid_t));
    close(pidPipe[0]);
    // Killing and reaping come before the check of `got`, because a failed ASSERT returns from the
    // test and would leave the parent running.
    kill(parent, SIGKILL);
    int status = 0;
    waitpid(parent, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(pids.size() * sizeof(pid_t)));
    // 20 s is well short of the copies' 60 s sleep, so a copy that merely finished its work cannot
    // pass for one that noticed the loss of its parent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (const pid_t pid : pids) {
        while (!gone(pid) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(gone(pid)) << "copy " << pid << " outlived its parent";
    }
}

TEST(CopyStatus, SaysHowTheCopyEnded) {
    int status = 0;
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(3);
    }
    waitpid(pid, &status, 0);
    EXPECT_EQ(Platform::Copies::statusText(status), "ended with exit status 3");
    // In -1 the low seven bits are all set, which Linux uses neither for an exit nor for a death
    // by signal, so it serves as a status that was never obtained.
    EXPECT_EQ(Platform::Copies::statusText(-1), "ended in a way the system did not report");
}

}  // namespace CopiesTests
