// Reading a file whole: a regular file or standard input is read, anything else refused before a
// byte is read, and a named pipe whose writer never writes cannot hold the reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/RecordFile.h"
#include "support/Files.h"

namespace {

using Platform::RecordFile::Contents;
using Platform::RecordFile::Failure;
using Platform::RecordFile::Kind;

class RecordFile : public ::testing::Test {
protected:
    void SetUp() override { dir_ = TestSupport::scratchDirectory("record-file"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string file(const std::string& name, const std::string& contents) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::string dir_;
};

// Runs `read` in a child process that an alarm ends, so that a read that waits fails the test
// rather than holding it: the child's exit status is the failure it got, then the kind.
int inChild(const std::function<Contents()>& read) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        const Contents c = read();
        ::_exit(static_cast<int>(c.failure) * 16 + static_cast<int>(c.kind));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int refusedAs(Kind kind) {
    return static_cast<int>(Failure::notAFile) * 16 + static_cast<int>(kind);
}

TEST_F(RecordFile, ReadsARegularFileWholeAndSaysWhoItIs) {
    const std::string path = file("r.json", std::string(200000, 'x'));
    const std::string link = dir_ + "/link.json";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    const Contents c = Platform::RecordFile::read(path, 200000);
    EXPECT_EQ(c.failure, Failure::none);
    EXPECT_EQ(c.text, std::string(200000, 'x'));
    EXPECT_EQ(Platform::RecordFile::read(link, 200000).identity, c.identity);
    EXPECT_NE(Platform::RecordFile::read(file("other.json", "y"), 10).identity, c.identity);
}

TEST_F(RecordFile, RefusesWhatIsLargerThanTheLimitOrCannotBeOpened) {
    EXPECT_EQ(Platform::RecordFile::read(file("r.json", "12345"), 4).failure, Failure::tooLarge);
    const Contents missing = Platform::RecordFile::read(dir_ + "/missing", 10);
    EXPECT_EQ(missing.failure, Failure::cannotOpen);
    EXPECT_EQ(missing.error, ENOENT);
}

// A named pipe is refused whether or not a writer holds it open (one that never writes would
// otherwise hold the reader for ever); a device and a directory are refused too.
TEST_F(RecordFile, RefusesWhatIsNotARegularFileAtOnce) {
    const std::string pipe = dir_ + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto read = [](const std::string& path) {
        return [path] { return Platform::RecordFile::read(path, 1000); };
    };
    EXPECT_EQ(inChild(read(pipe)), refusedAs(Kind::namedPipe));
    const int writer = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);  // a writer that never writes
    ASSERT_GE(writer, 0);
    EXPECT_EQ(inChild(read(pipe)), refusedAs(Kind::namedPipe));
    ::close(writer);
    EXPECT_EQ(inChild(read("/dev/null")), refusedAs(Kind::device));
    EXPECT_EQ(inChild(read("/dev/zero")), refusedAs(Kind::device));
    EXPECT_EQ(inChild(read(dir_)), refusedAs(Kind::directory));
}

// Standard input is read from a pipe to its end, and from a regular file; the limit holds for a
// pipe, which says no size; a directory is refused.
TEST_F(RecordFile, ReadsStandardInputFromAPipeOrAFile) {
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    const auto fromPipe = [](const std::string& written, std::size_t limit) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], written.data(), written.size()),
                  static_cast<ssize_t>(written.size()));
        ::close(ends[1]);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        return Platform::RecordFile::readStandardInput(limit);
    };
    const Contents piped = fromPipe("{\"runs\": []}", 100);
    EXPECT_EQ(piped.failure, Failure::none);
    EXPECT_EQ(piped.text, "{\"runs\": []}");
    EXPECT_EQ(fromPipe(std::string(5000, 'x'), 4096).failure, Failure::tooLarge);

    const std::string path = file("r.json", "record");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
    const Contents redirected = Platform::RecordFile::readStandardInput(100);
    EXPECT_EQ(redirected.text, "record");
    EXPECT_EQ(redirected.identity, Platform::RecordFile::read(path, 100).identity);

    const int directory = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ::dup2(directory, STDIN_FILENO);
    ::close(directory);
    const Contents refused = Platform::RecordFile::readStandardInput(100);
    EXPECT_EQ(refused.failure, Failure::notAFile);
    EXPECT_EQ(refused.kind, Kind::directory);

    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
}

}  // namespace
