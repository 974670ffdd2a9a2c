// The one write loop on a pipe: every byte arrives in order when signals interrupt the writes and
// when a non-blocking descriptor is full, and a write that cannot go on says so with its errno.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/WriteLoop.h"

namespace {

// A pipe whose reader takes everything in a thread of its own, starting after a pause long enough
// for the writer to fill the pipe and wait.
class SlowReader {
public:
    SlowReader() {
        int fds[2];
        ok_ = ::pipe(fds) == 0;
        if (ok_) {
            read_ = fds[0];
            write = fds[1];
        }
    }
    ~SlowReader() {
        closeWrite();
        if (thread_.joinable()) {
            thread_.join();
        }
        if (read_ >= 0) {
            ::close(read_);
        }
    }
    bool ok() const { return ok_; }

    void start() {
        thread_ = std::thread([this] {
            // The writer's signals are for the writer.
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            char chunk[4096];
            ssize_t n;
            while ((n = ::read(read_, chunk, sizeof chunk)) > 0) {
                received_.append(chunk, static_cast<std::size_t>(n));
            }
        });
    }
    void closeWrite() {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
    // Everything the reader got, once the writer has closed its end.
    const std::string& received() {
        closeWrite();
        if (thread_.joinable()) {
            thread_.join();
        }
        return received_;
    }

    int write = -1;

private:
    bool ok_ = false;
    int read_ = -1;
    std::thread thread_;
    std::string received_;
};

// Well over a pipe's capacity (64 KiB), in a pattern that shows a lost or repeated piece.
std::string manyBytes() {
    std::string bytes;
    for (int i = 0; bytes.size() < 1024 * 1024; ++i) {
        bytes += std::to_string(i) + ',';
    }
    return bytes;
}

void onAlarm(int) {}

TEST(WriteLoop, SignalsThatInterruptTheWritesLoseNoByte) {
    SlowReader pipe;
    ASSERT_TRUE(pipe.ok());
    // No SA_RESTART: a write blocked on the full pipe ends with EINTR at every tick.
    struct sigaction alarm {};
    alarm.sa_handler = &onAlarm;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGALRM, &alarm, &previous), 0);
    const itimerval ticks{{0, 2000}, {0, 2000}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &ticks, nullptr), 0);

    const std::string bytes = manyBytes();
    pipe.start();
    const bool written = Platform::writeLoop(pipe.write, bytes.data(), bytes.size());
    const itimerval stop{};
    ::setitimer(ITIMER_REAL, &stop, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);

    EXPECT_TRUE(written);
    EXPECT_TRUE(pipe.received() == bytes) << pipe.received().size() << " of " << bytes.size();
}

TEST(WriteLoop, AFullNonBlockingDescriptorIsWaitedFor) {
    SlowReader pipe;
    ASSERT_TRUE(pipe.ok());
    ASSERT_EQ(::fcntl(pipe.write, F_SETFL, O_NONBLOCK), 0);
    const std::string bytes = manyBytes();
    pipe.start();
    EXPECT_TRUE(Platform::writeLoop(pipe.write, bytes.data(), bytes.size()));
    EXPECT_TRUE(pipe.received() == bytes) << pipe.received().size() << " of " << bytes.size();
}

TEST(WriteLoop, AWriteThatCannotGoOnFailsWithItsCause) {
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const struct {
        const char* name;
        int fd;
        int error;
    } cases[] = {
        {"a pipe without a reader", fds[1], EPIPE},
        {"a closed descriptor", -1, EBADF},
    };
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_FALSE(Platform::writeLoop(c.fd, "abc", 3)) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
    }
    // Nothing to write succeeds without a call.
    EXPECT_TRUE(Platform::writeLoop(-1, "", 0));
    ::close(fds[1]);
    std::signal(SIGPIPE, previous);
}

}  // namespace
