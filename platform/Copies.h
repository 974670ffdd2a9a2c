// Copies of one piece of work, a process each, every one bound to a processor of its own, run in
// rounds that start together: the parent releases every copy at once and waits for each one's
// measurement. No copy outlives the parent, and none is left unreaped.
//
// A copy is a fork of the program: it shares the parent's code and memory as they were, takes every
// signal's default action but the terminal's (SIGINT, SIGHUP, SIGQUIT, which the parent answers for
// all of them), ends itself when the parent is gone (PR_SET_PDEATHSIG, and a look at getppid after
// setting it), and leaves by _exit, so that nothing of the parent's end (its buffers, its restore
// stack, its exit hooks) runs twice. Its measurements come back over a pipe as the bytes of a plain
// record: both ends are the same program, so the layout is the same.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace Platform::Copies {

// What one copy measured in one round.
struct Measured {
    std::uint32_t resultBits = 0;  // the program's clock's reading of the round, as a Single
    std::uint64_t monotonicNanoseconds = 0;
    double userCpuSeconds = 0;
    double systemCpuSeconds = 0;
    std::int64_t involuntaryContextSwitches = 0;
    std::optional<unsigned> processorAtStart;
    std::optional<unsigned> processorAtEnd;
    std::optional<double> chainNanosecondsPerAdditionBefore;
    std::optional<double> chainNanosecondsPerAdditionAfter;
    std::uint64_t kernelStateDigest = 0;
};
static_assert(std::is_trivially_copyable_v<Measured>, "a measurement crosses a pipe as its bytes");

// One copy's work in one round, called in the copy's process: `copy` counts the copies from 0 in
// the order of their processors, `round` the rounds from 0. An exception ends the copy with exit
// status 255.
using Work = std::function<Measured(unsigned copy, std::uint32_t round)>;

// Asked whenever a wait for the copies wakes (a signal, or every pollMilliseconds): true ends the
// wait and every copy.
using StopRequested = std::function<bool()>;

// The longest a wait for the copies goes without asking StopRequested.
inline constexpr int pollMilliseconds = 50;

struct Outcome {
    enum class Kind {
        done,  // start: every copy is bound and waits; round: `measured` holds every copy's
        stopped,  // StopRequested said so: every copy is ended and reaped
        died,  // copy `copy` ended on its own: `status` is its wait status (-1: unknown)
        unpinned,  // copy `copy` could not be bound to its processor: `error` is the errno
        failed,  // a pipe, a fork or a write to a copy failed: `error` is the errno
    };
    Kind kind = Kind::done;
    std::vector<Measured> measured;  // one a copy, in the copies' order
    unsigned copy = 0;
    int status = 0;
    int error = 0;
};

// A copy's ending in words: "killed by SIGKILL", "ended with exit status 3".
std::string statusText(int waitStatus);

class Group {
public:
    Group() = default;
    // Ends every copy still running.
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // Forks one copy for each processor, in order, and waits until each is bound to its processor
    // and waiting for its first round. Any outcome but done has ended every copy. Once only.
    Outcome start(std::span<const unsigned> processors, Work work, const StopRequested& stop);

    // Releases every copy (one byte down each copy's pipe, one after another) and waits for each
    // one's measurement of the round. Any outcome but done has ended every copy.
    Outcome round(const StopRequested& stop);

    // SIGKILL to every copy, then waits for each: nothing is left running and nothing unreaped.
    // Again, it does nothing.
    void end();

    // The copies' processes, in order (for the tests; a pid is meaningless once end() ran).
    std::vector<pid_t> processes() const;

private:
    struct Copy {
        pid_t pid = -1;
        int release = -1;  // the parent's end of the pipe that starts a round
        int results = -1;  // the parent's end of the pipe the measurements come back on
    };

    Outcome collect(std::size_t bytes, std::vector<Measured>* into, const StopRequested& stop);
    Outcome died(unsigned copy);

    std::vector<Copy> copies_;
};

}  // namespace Platform::Copies
