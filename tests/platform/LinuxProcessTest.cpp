// The Linux process adapter on real descriptors: what counts as the console, the output buffer and
// its flush, failures that must be reported, standard error, the exit, and closed standard
// descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/LinuxProcess.h"

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            read = fds[0];
            write = fds[1];
            ::fcntl(read, F_SETFL, O_NONBLOCK);
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (read >= 0) ::close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
    std::string drain() const {
        std::string text;
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(read, chunk, sizeof chunk)) > 0) {
            text.append(chunk, static_cast<std::size_t>(n));
        }
        return text;
    }
};

int openTerminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        return -1;
    }
    return master;
}

TEST(LinuxProcess, OnlyATerminalCountsAsTheConsole) {
    Pipe pipe;
    const int nullDevice = ::open("/dev/null", O_RDWR);
    std::FILE* file = std::tmpfile();
    const int master = openTerminal();
    ASSERT_GE(pipe.read, 0);
    ASSERT_GE(nullDevice, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_GE(master, 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);

    struct Case {
        const char* name;
        int fd;
        bool console;
    };
    for (const Case& c : {Case{"pipe", pipe.write, false}, Case{"null device", nullDevice, false},
                          Case{"file", ::fileno(file), false}, Case{"terminal", terminal, true}}) {
        Platform::LinuxProcess process(c.fd, c.fd, 2);
        EXPECT_EQ(process.standardInputIsConsole(), c.console) << c.name;
        EXPECT_EQ(process.standardOutputIsConsole(), c.console) << c.name;
    }
    ::close(terminal);
    ::close(master);
    ::close(nullDevice);
    std::fclose(file);
}

TEST(LinuxProcess, OutputWaitsInTheBufferUntilFlushed) {
    Pipe pipe;
    Platform::LinuxProcess process(0, pipe.write, 2);
    ASSERT_TRUE(process.writeOutput("Progress:  0 %  \r\n", 18));
    EXPECT_EQ(pipe.drain(), "");
    ASSERT_TRUE(process.flushOutput());
    EXPECT_EQ(pipe.drain(), "Progress:  0 %  \r\n");
}

TEST(LinuxProcess, OutputLargerThanTheBufferArrivesWholeAndInOrder) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string expected;
    for (int i = 0; expected.size() < 200'000; ++i) {
        expected += "line " + std::to_string(i) + "\r\n";
    }
    {
        Platform::LinuxProcess process(0, ::fileno(file), 2);
        // Uneven pieces, so the buffer fills in the middle of a write.
        for (std::size_t at = 0; at < expected.size(); at += 7001) {
            const std::size_t n = std::min<std::size_t>(7001, expected.size() - at);
            ASSERT_TRUE(process.writeOutput(expected.data() + at, n));
        }
        ASSERT_TRUE(process.flushOutput());
    }
    std::rewind(file);
    std::string written(expected.size() + 1, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

TEST(LinuxProcess, FailedWritesAreReportedAndStayFailed) {
    // With SIGPIPE's default action, as before the start-up and after the end has put it back: the
    // closed pipe must fail the write, not end the test.
    const auto previousAction = std::signal(SIGPIPE, SIG_DFL);
    Pipe closed;
    closed.closeRead();
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (const int fd : {closed.write, full}) {
        Platform::LinuxProcess process(0, fd, 2);
        ASSERT_TRUE(process.writeOutput("Velkra\r\n", 8));
        EXPECT_FALSE(process.flushOutput()) << fd;
        // Nothing after a lost write may look written.
        EXPECT_FALSE(process.writeOutput("more\r\n", 6)) << fd;
        EXPECT_FALSE(process.flushOutput()) << fd;
    }
    ::close(full);
    std::signal(SIGPIPE, previousAction);
}

TEST(LinuxProcess, StandardErrorIsUnbuffered) {
    Pipe pipe;
    Platform::LinuxProcess process(0, 1, pipe.write);
    process.writeError("Device I/O error\r\n", 18);
    EXPECT_EQ(pipe.drain(), "Device I/O error\r\n");
}

TEST(LinuxProcess, ExitFlushesThenEndsWithTheStatus) {
    Pipe pipe;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Platform::LinuxProcess process(0, pipe.write, 2);
        process.writeOutput("Result:  1.5 \r\n", 15);
        process.exit(255);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(pipe.drain(), "Result:  1.5 \r\n");
}

// In a child with some standard descriptors closed: afterwards each of 0, 1 and 2 is open, the
// closed ones on the null device for reading only (a write fails as on the closed descriptor), the
// open ones untouched, and the next descriptor the process opens is the one it would have opened
// with all three open (3, unless the test harness holds that one). The child's exit status is
// 0 when all of that holds, else the number of the first check that failed.
int standardDescriptorsAfterClosing(std::initializer_list<int> closed) {
    // The lowest descriptor above the standard ones; its open file stands for a stream left open.
    const int kept = ::open("/dev/null", O_WRONLY);
    if (kept < 0 || ::dup2(kept, STDOUT_FILENO) < 0 || ::dup2(kept, STDERR_FILENO) < 0) {
        return 1;
    }
    ::close(kept);
    for (const int fd : closed) {
        ::close(fd);
    }
    Platform::openClosedStandardDescriptors();
    for (int fd = 0; fd <= 2; ++fd) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0) {
            return 10 + fd;
        }
        const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        if (wasClosed && ((flags & O_ACCMODE) != O_RDONLY || ::write(fd, "x", 1) != -1)) {
            return 20 + fd;
        }
        if (!wasClosed && fd > 0 && (flags & O_ACCMODE) != O_WRONLY) {
            return 30 + fd;
        }
    }
    const int next = ::open("/dev/null", O_RDONLY);
    return next == kept ? 0 : 40;
}

TEST(LinuxProcess, ClosedStandardDescriptorsGetTheNullDeviceSoNothingElseTakesTheirPlace) {
    EXPECT_EXIT(std::_Exit(standardDescriptorsAfterClosing({1})), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::_Exit(standardDescriptorsAfterClosing({0, 2})), ::testing::ExitedWithCode(0),
                "");
    EXPECT_EXIT(std::_Exit(standardDescriptorsAfterClosing({0, 1, 2})),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::_Exit(standardDescriptorsAfterClosing({})), ::testing::ExitedWithCode(0), "");
}

}  // namespace
