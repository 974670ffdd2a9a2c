// The record's destination: a results file written whole through a temporary that never outlives
// the process, keeping a replaced file's mode and owner; links followed to the file they name and
// refused where another user planted them in a sticky directory; descriptors written as they
// stand; and a path that cannot be written known before anything is made, leaving nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "numeric/testing/NamedCase.h"
#include "platform/RestoreStack.h"
#include "platform/ResultFile.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using Platform::ResultFile::Refusal;

// A refusal as the program shows it after "cannot write 'PATH': ".
std::string shown(const Refusal& refusal) {
    return refusal.about.empty() ? refusal.reason
                                 : refusal.reason + " '" + refusal.about + "'" + refusal.rest;
}

struct stat statusOf(const std::string& path) {
    struct stat s {};
    EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
    return s;
}

class ResultFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestSupport::scratchFile("results");
        fs::remove_all(dir);
        fs::create_directory(dir);
    }
    void TearDown() override {
        Platform::RestoreStack::runAll();
        fs::remove_all(dir);
    }
    std::vector<std::string> entries(const std::string& in = {}) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(in.empty() ? dir : in)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string prepare(const std::string& path) const {
        return shown(Platform::ResultFile::prepare(path));
    }

    std::string dir;
};

TEST_F(ResultFile, ANewFileComesWholeThroughANamedTemporaryWithTheUmasksPermissions) {
    const std::string path = dir + "/r.json";
    const mode_t previous = ::umask(027);
    EXPECT_EQ(prepare(path), "");
    ::umask(previous);
    // Until the commit there is only the temporary, named for what it is.
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_TRUE(std::regex_match(entries()[0], std::regex("\\.r\\.json\\.velkra-tmp\\.[^/]{6}")))
        << entries()[0];
    EXPECT_EQ(Platform::ResultFile::commit("{\"runs\": []}\n"), "");
    EXPECT_EQ(TestSupport::readFile(path), "{\"runs\": []}\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"r.json"}));
    EXPECT_EQ(statusOf(path).st_mode & 0777, 0640u);
}

TEST_F(ResultFile, AReplacedFileKeepsItsModeAndUntilTheCommitItsContents) {
    const std::string path = dir + "/r.json";
    std::ofstream(path) << "old contents";
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(prepare(path), "");
    EXPECT_EQ(TestSupport::readFile(path), "old contents");
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_EQ(TestSupport::readFile(path), "new");
    EXPECT_EQ(statusOf(path).st_mode & 0777, 0600u);
}

TEST_F(ResultFile, AFileReplacedByTheSuperuserKeepsItsOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may give a file to another user";
    }
    const std::string path = dir + "/r.json";
    std::ofstream(path) << "old";
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(prepare(path), "");
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_EQ(statusOf(path).st_uid, 65534u);
    EXPECT_EQ(statusOf(path).st_gid, 65534u);
}

TEST_F(ResultFile, TheTemporaryGoesWithTheProcessWhenNothingIsCommitted) {
    EXPECT_EQ(prepare(dir + "/r.json"), "");
    EXPECT_EQ(entries().size(), 1u);
    Platform::RestoreStack::runAll();  // what every end of the process runs
    EXPECT_TRUE(entries().empty());
}

// Links, each "name -> what it holds", made in order in the scratch directory.
struct LinkCase : TestSupport::NamedCase {
    std::vector<std::pair<std::string, std::string>> links;
    std::string output;  // the path given, relative to the scratch directory
    std::string written;  // the file that must hold the record
};

class ResultFileLinks : public ResultFile, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ResultFileLinks, AreFollowedToTheFileTheyNameAndStayLinks) {
    const LinkCase& c = GetParam();
    fs::create_directory(dir + "/sub");
    std::ofstream(dir + "/sub/existing.json") << "old";
    for (const auto& [name, target] : c.links) {
        fs::create_symlink(target, dir + "/" + name);
    }
    EXPECT_EQ(prepare(dir + "/" + c.output), "");
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_EQ(TestSupport::readFile(dir + "/" + c.written), "new");
    for (const auto& [name, target] : c.links) {
        EXPECT_TRUE(fs::is_symlink(dir + "/" + name)) << name;
        EXPECT_EQ(fs::read_symlink(dir + "/" + name), target) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ResultFileLinks,
    ::testing::Values(
        LinkCase{"ToAnExistingFile",
                 {{"link.json", "sub/existing.json"}},
                 "link.json",
                 "sub/existing.json"},
        // A dangling link makes the file it names instead of being replaced by one.
        LinkCase{"Dangling", {{"link.json", "sub/new.json"}}, "link.json", "sub/new.json"},
        // A relative link is read from its own directory, not from the working directory.
        LinkCase{"RelativeToItsDirectory",
                 {{"sub/link.json", "existing.json"}},
                 "sub/link.json",
                 "sub/existing.json"},
        LinkCase{"AChainOfLinks",
                 {{"first.json", "sub/second.json"}, {"sub/second.json", "../third.json"}},
                 "first.json",
                 "third.json"}),
    TestSupport::caseName);

// A link another user planted in a sticky, world-writable directory is never followed; one made
// by the directory's owner is. The superuser alone can make links for another user here; the
// program's own run as another user is tested end to end.
TEST_F(ResultFile, InAStickyDirectoryOnlyTheUsersOrTheDirectoryOwnersLinksAreFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may give a link to another user";
    }
    const std::string shared = dir + "/shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    std::ofstream(dir + "/secret") << "secret";
    fs::create_symlink(dir + "/secret", shared + "/planted.json");
    ASSERT_EQ(::lchown((shared + "/planted.json").c_str(), 65534, 65534), 0);
    EXPECT_EQ(prepare(shared + "/planted.json"),
              "another user's symbolic link in the sticky, world-writable directory '" + shared +
                  "' is not followed");
    EXPECT_EQ(entries(shared), (std::vector<std::string>{"planted.json"}));
    EXPECT_EQ(TestSupport::readFile(dir + "/secret"), "secret");

    // The same link in a directory of the same owner is followed.
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    EXPECT_EQ(prepare(shared + "/planted.json"), "");
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_EQ(TestSupport::readFile(dir + "/secret"), "new");
}

// Names of open descriptors take the record as they stand: at their offset, or at the end when
// open for appending, and never by a rename.
TEST_F(ResultFile, DescriptorsAreWrittenAsTheyStand) {
    const std::string log = dir + "/log.txt";
    std::ofstream(log) << "earlier line\n";
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    fs::create_symlink("/dev/fd/" + std::to_string(fd), dir + "/link");
    const std::vector<std::string> names = {"/dev/fd/" + std::to_string(fd),
                                            "/proc/self/fd/" + std::to_string(fd), dir + "/link"};
    std::string expected = "earlier line\n";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(prepare(name), "");
        EXPECT_EQ(Platform::ResultFile::descriptor(), fd);
        EXPECT_EQ(Platform::ResultFile::commit("record\n"), "");
        expected += "record\n";
        EXPECT_EQ(TestSupport::readFile(log), expected);
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"link", "log.txt"}));
    ::close(fd);
}

TEST_F(ResultFile, DescriptorsThatCannotBeWrittenAreRefused) {
    const int readOnly = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(readOnly, 0);
    const int closed = ::open("/dev/null", O_RDONLY);
    ::close(closed);
    EXPECT_EQ(prepare("/dev/fd/" + std::to_string(readOnly)), "Bad file descriptor");
    EXPECT_EQ(prepare("/dev/fd/" + std::to_string(closed)), "Bad file descriptor");
    ::close(readOnly);
}

struct UnwritableCase : TestSupport::NamedCase {
    std::string path;  // relative to the scratch directory
    std::string reason;  // "DIR" stands for the scratch directory
};

class UnwritableResultFile : public ResultFile,
                             public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableResultFile, IsRefusedWithTheReasonAndLeavesNothing) {
    const UnwritableCase& c = GetParam();
    std::ofstream(dir + "/plain") << "x";
    fs::create_directory(dir + "/sub");
    fs::create_symlink("loop", dir + "/loop");
    const std::vector<std::string> before = entries();
    EXPECT_EQ(prepare(dir + "/" + c.path), std::regex_replace(c.reason, std::regex("DIR"), dir));
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(fs::is_empty(dir + "/sub"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnwritableResultFile,
    ::testing::Values(
        // A missing directory is named, not the file that would be in it.
        UnwritableCase{"MissingDirectory", "missing/r.json",
                       "cannot make a file in 'DIR/missing': No such file or directory"},
        UnwritableCase{"FileAsDirectory", "plain/r.json", "Not a directory"},
        UnwritableCase{"ADirectory", "sub", "Is a directory"},
        UnwritableCase{"TrailingSlash", "sub/", "Is a directory"},
        UnwritableCase{"NewNameWithTrailingSlash", "new/", "Is a directory"},
        UnwritableCase{"ALinkLoop", "loop", "Too many levels of symbolic links"}),
    TestSupport::caseName);

TEST(ResultFileDevices, AreRefusedRatherThanReplaced) {
    EXPECT_EQ(Platform::ResultFile::prepare("/dev/null").reason, "not a regular file");
    Platform::RestoreStack::runAll();
}

}  // namespace
