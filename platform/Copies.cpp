// The copies' processes: fork, binding, the pipes of the rounds, and their ending.
//
// Each copy has two pipes: the parent writes one byte down `release` to start a round (end of file
// ends the copy), and the copy writes back on `results` first its binding (an int: 0, or the errno)
// and then, after each round, the bytes of its Measured. A round's measurement is the copy's
// "ready" for the next one, so a round starts only when every copy waits on its release pipe.
#include "platform/Copies.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/LinuxProcess.h"
#include "platform/Processors.h"

namespace Platform::Copies {

namespace {

constexpr char releaseByte = 'g';
// The exit status of a copy that could not run its work: an exception, a lost pipe.
constexpr int copyFailure = 255;

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// The signal dispositions and mask a copy runs with: the defaults, but for the signals a terminal
// sends to its whole foreground group, which the parent answers by ending every copy (a copy that
// died of the Ctrl-C first would read as a copy that crashed).
void copySignals() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler =
            signal == SIGINT || signal == SIGHUP || signal == SIGQUIT ? SIG_IGN : SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);  // fails only for numbers the kernel keeps
    }
}

bool readAll(int fd, void* into, std::size_t count) {
    auto* bytes = static_cast<char*>(into);
    while (count > 0) {
        const ssize_t n = read(fd, bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// The copy's whole life after the fork; it never returns.
[[noreturn]] void runCopy(pid_t parent, unsigned copy, unsigned processor, int release, int results,
                          const Work& work) {
    copySignals();
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(copyFailure);
    }
    const int bound = Processors::pinTo(processor);
    if (!writeAll(results, reinterpret_cast<const char*>(&bound), sizeof bound) || bound != 0) {
        _exit(copyFailure);
    }
    for (std::uint32_t round = 0;; ++round) {
        char command = 0;
        if (!readAll(release, &command, 1) || command != releaseByte) {
            _exit(0);
        }
        Measured measured;
        try {
            measured = work(copy, round);
        } catch (...) {
            _exit(copyFailure);
        }
        if (!writeAll(results, reinterpret_cast<const char*>(&measured), sizeof measured)) {
            _exit(copyFailure);
        }
    }
}

// A parent with SIGCHLD ignored has its children reaped by the kernel, and could not learn how a
// copy ended: the copies need the default action.
void childStatusesKept() {
    struct sigaction current {};
    if (sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(SIGCHLD, &fallback, nullptr);
    }
}

Outcome failure(int error) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::failed;
    outcome.error = error;
    return outcome;
}

}  // namespace

std::string statusText(int waitStatus) {
    if (waitStatus >= 0 && WIFSIGNALED(waitStatus)) {
        const int signal = WTERMSIG(waitStatus);
        const char* name = sigabbrev_np(signal);
        return "killed by " +
               (name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(signal));
    }
    if (waitStatus >= 0 && WIFEXITED(waitStatus)) {
        return "ended with exit status " + std::to_string(WEXITSTATUS(waitStatus));
    }
    return "ended in a way the system did not report";
}

Group::~Group() { end(); }

std::vector<pid_t> Group::processes() const {
    std::vector<pid_t> pids;
    for (const Copy& c : copies_) {
        pids.push_back(c.pid);
    }
    return pids;
}

void Group::end() {
    for (Copy& c : copies_) {
        if (c.pid > 0) {
            kill(c.pid, SIGKILL);
        }
    }
    for (Copy& c : copies_) {
        closeIfOpen(c.release);
        closeIfOpen(c.results);
        if (c.pid > 0) {
            int status = 0;
            while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
            }
            c.pid = -1;
        }
    }
}

Outcome Group::start(std::span<const unsigned> processors, Work work, const StopRequested& stop) {
    if (!copies_.empty()) {
        return failure(EBUSY);
    }
    childStatusesKept();
    const pid_t parent = getpid();
    for (unsigned copy = 0; copy < processors.size(); ++copy) {
        int release[2];
        int results[2];
        if (pipe2(release, O_CLOEXEC) != 0) {
            const int error = errno;
            end();
            return failure(error);
        }
        if (pipe2(results, O_CLOEXEC) != 0) {
            const int error = errno;
            close(release[0]);
            close(release[1]);
            end();
            return failure(error);
        }
        const pid_t pid = fork();
        if (pid == 0) {
            // Only the copy's own ends stay open in it: an earlier copy's pipe held here would
            // keep that copy's end of file from the parent when it dies.
            for (Copy& earlier : copies_) {
                close(earlier.release);
                close(earlier.results);
            }
            close(release[1]);
            close(results[0]);
            runCopy(parent, copy, processors[copy], release[0], results[1], work);
        }
        const int error = errno;
        close(release[0]);
        close(results[1]);
        copies_.push_back({pid, release[1], results[0]});
        if (pid < 0) {
            copies_.back().pid = -1;
            end();
            return failure(error);
        }
    }
    return collect(sizeof(int), nullptr, stop);
}

Outcome Group::round(const StopRequested& stop) {
    if (copies_.empty() || copies_.front().pid < 0) {
        return failure(ECHILD);
    }
    for (unsigned copy = 0; copy < copies_.size(); ++copy) {
        if (!writeAll(copies_[copy].release, &releaseByte, 1)) {
            if (errno == EPIPE) {
                return died(copy);
            }
            const int error = errno;
            end();
            return failure(error);
        }
    }
    std::vector<Measured> measured(copies_.size());
    Outcome outcome = collect(sizeof(Measured), &measured, stop);
    if (outcome.kind == Outcome::Kind::done) {
        outcome.measured = std::move(measured);
    }
    return outcome;
}

// Reads `bytes` from every copy's results pipe, all at once as they come: into `into` (a
// measurement each), or, at the start, the binding's int, which must be 0.
Outcome Group::collect(std::size_t bytes, std::vector<Measured>* into, const StopRequested& stop) {
    const std::size_t count = copies_.size();
    std::vector<std::size_t> have(count, 0);
    std::vector<int> bindings(count, 0);
    std::vector<pollfd> watched;
    std::vector<unsigned> watchedCopy;
    std::size_t complete = 0;
    while (complete < count) {
        if (stop && stop()) {
            end();
            Outcome outcome;
            outcome.kind = Outcome::Kind::stopped;
            return outcome;
        }
        watched.clear();
        watchedCopy.clear();
        for (unsigned copy = 0; copy < count; ++copy) {
            if (have[copy] < bytes) {
                watched.push_back({copies_[copy].results, POLLIN, 0});
                watchedCopy.push_back(copy);
            }
        }
        const int ready = poll(watched.data(), watched.size(), pollMilliseconds);
        if (ready < 0 && errno != EINTR) {
            const int error = errno;
            end();
            return failure(error);
        }
        for (std::size_t i = 0; ready > 0 && i < watched.size(); ++i) {
            if (watched[i].revents == 0) {
                continue;
            }
            const unsigned copy = watchedCopy[i];
            char* target = into != nullptr ? reinterpret_cast<char*>(&(*into)[copy])
                                           : reinterpret_cast<char*>(&bindings[copy]);
            const ssize_t n = read(copies_[copy].results, target + have[copy], bytes - have[copy]);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // The end of file before the whole message is the copy's end: a signal raised
                // right then is the parent's ending, not the copy's death.
                if (stop && stop()) {
                    end();
                    Outcome outcome;
                    outcome.kind = Outcome::Kind::stopped;
                    return outcome;
                }
                return died(copy);
            }
            have[copy] += static_cast<std::size_t>(n);
            if (have[copy] < bytes) {
                continue;
            }
            ++complete;
            if (into == nullptr && bindings[copy] != 0) {
                end();
                Outcome outcome;
                outcome.kind = Outcome::Kind::unpinned;
                outcome.copy = copy;
                outcome.error = bindings[copy];
                return outcome;
            }
        }
    }
    return {};
}

// The copy ended on its own: its status, then every other copy ended.
Outcome Group::died(unsigned copy) {
    Outcome outcome;
    outcome.kind = Outcome::Kind::died;
    outcome.copy = copy;
    outcome.status = -1;
    Copy& c = copies_[copy];
    int status = 0;
    pid_t reaped = -1;
    while ((reaped = waitpid(c.pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (reaped == c.pid) {
        outcome.status = status;
    }
    c.pid = -1;
    end();
    return outcome;
}

}  // namespace Platform::Copies
