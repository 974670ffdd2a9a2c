// The record's destination: a results file written whole through a temporary that never outlives
// the process and is no one else's before it is renamed, keeping a replaced file's mode and owner;
// links followed to the file they name, as any part of the path, and refused where another user
// planted them in a sticky directory, as that user's files are; every name of a descriptor written
// as that descriptor; a directory moved during the runs that still gets the record; and a path
// that cannot be written known before anything is made, leaving nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(prepare(path), "");
    // Until the record is whole and renamed the temporary is the process's alone: the file's
    // owner, who could swap it for a link, gets nothing of it before.
    ASSERT_EQ(entries().size(), 2u);
    const struct stat temporary = statusOf(dir + "/" + entries()[0]);
    EXPECT_EQ(temporary.st_uid, 0u);
    EXPECT_EQ(temporary.st_mode & 07777, 0600u);
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_EQ(statusOf(path).st_uid, 65534u);
    EXPECT_EQ(statusOf(path).st_gid, 65534u);
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0644u);
}

TEST_F(ResultFile, TheTemporaryGoesWithTheProcessWhenNothingIsCommitted) {
    EXPECT_EQ(prepare(dir + "/r.json"), "");
    EXPECT_EQ(entries().size(), 1u);
    Platform::RestoreStack::runAll();  // what every end of the process runs
    EXPECT_TRUE(entries().empty());
}

// The directory found before the runs is the one the record goes to: moved meanwhile, it gets
// the record under its new name; a directory made at the old name gets nothing.
TEST_F(ResultFile, ADirectoryMovedBeforeTheCommitGetsTheRecordAndKeepsNoTemporary) {
    fs::create_directory(dir + "/a");
    std::ofstream(dir + "/a/r.json") << "old";
    EXPECT_EQ(prepare(dir + "/a/r.json"), "");
    fs::rename(dir + "/a", dir + "/b");
    fs::create_directory(dir + "/a");
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_EQ(entries(dir + "/b"), (std::vector<std::string>{"r.json"}));
    EXPECT_EQ(TestSupport::readFile(dir + "/b/r.json"), "new");
    EXPECT_TRUE(fs::is_empty(dir + "/a"));
}

TEST_F(ResultFile, ACommitThatFailsLeavesNoTemporaryInTheMovedDirectory) {
    fs::create_directory(dir + "/a");
    EXPECT_EQ(prepare(dir + "/a/r.json"), "");
    fs::rename(dir + "/a", dir + "/b");
    fs::create_directories(dir + "/b/r.json/full");  // the rename now meets a directory
    EXPECT_EQ(Platform::ResultFile::commit("new"), "Is a directory");
    EXPECT_EQ(entries(dir + "/b"), (std::vector<std::string>{"r.json"}));
}

// Entries of an append-only directory can never be removed or renamed: the temporary would stay.
TEST_F(ResultFile, AnAppendOnlyDirectoryIsRefusedBeforeAnythingIsMade) {
    const std::string kept = dir + "/kept";
    fs::create_directory(kept);
    const int fd = ::open(kept.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    int flags = FS_APPEND_FL;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
        ::close(fd);
        GTEST_SKIP() << "cannot make a directory append-only here: " << std::strerror(errno);
    }
    EXPECT_EQ(prepare(kept + "/r.json"),
              "the directory '" + kept + "' is append-only, so no file made in it can be renamed");
    EXPECT_TRUE(fs::is_empty(kept));
    flags = 0;
    EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
    ::close(fd);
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
        fs::create_symlink(target == "DIR" ? dir : target, dir + "/" + name);
    }
    EXPECT_EQ(prepare(dir + "/" + c.output), "");
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_EQ(TestSupport::readFile(dir + "/" + c.written), "new");
    for (const auto& [name, target] : c.links) {
        EXPECT_TRUE(fs::is_symlink(dir + "/" + name)) << name;
        EXPECT_EQ(fs::read_symlink(dir + "/" + name), target == "DIR" ? dir : target) << name;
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
                 "third.json"},
        LinkCase{"AsADirectory", {{"to-sub", "sub"}}, "to-sub/existing.json", "sub/existing.json"},
        // ".." after a link is the parent of the directory it leads to, as the kernel has it.
        LinkCase{"AsADirectoryThenItsParent",
                 {{"sub/down", "."}, {"up", "sub/down"}},
                 "up/../sub/existing.json",
                 "sub/existing.json"},
        LinkCase{"AbsoluteInTheMiddle",
                 {{"sub/back", "DIR"}},
                 "sub/back/sub/existing.json",
                 "sub/existing.json"}),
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

// A file another user put in a sticky, world-writable directory is never replaced, not even by
// the superuser: its owner could swap the temporary it would be given, or the file, for a link.
// In that user's own directory it is replaced, and the temporary is still this process's alone
// until the rename.
TEST_F(ResultFile, InAStickyDirectoryAnotherUsersFileIsReplacedOnlyInTheirDirectory) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may give a file to another user";
    }
    const std::string shared = dir + "/shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const std::string planted = shared + "/planted.json";
    std::ofstream(planted) << "planted";
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
    EXPECT_EQ(prepare(planted), "another user's file in the sticky, world-writable directory '" +
                                    shared + "' is not replaced");
    EXPECT_EQ(entries(shared), (std::vector<std::string>{"planted.json"}));
    EXPECT_EQ(TestSupport::readFile(planted), "planted");

    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    EXPECT_EQ(prepare(planted), "");
    const std::vector<std::string> during = entries(shared);
    ASSERT_EQ(during.size(), 2u);
    const struct stat temporary = statusOf(shared + "/" + during[0]);
    EXPECT_EQ(temporary.st_uid, 0u);
    EXPECT_EQ(temporary.st_mode & 07777, 0600u);
    EXPECT_EQ(Platform::ResultFile::commit("new"), "");
    EXPECT_EQ(TestSupport::readFile(planted), "new");
    EXPECT_EQ(statusOf(planted).st_uid, 65534u);
    EXPECT_EQ(statusOf(planted).st_mode & 07777, 0666u);
}

// Sets fs.protected_symlinks for one test and puts the value found back.
class ProtectedSymlinks : public ResultFile, public ::testing::WithParamInterface<int> {
protected:
    static constexpr const char* sysctl = "/proc/sys/fs/protected_symlinks";
    void SetUp() override {
        ResultFile::SetUp();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only the superuser may give a link to another user";
        }
        previous = TestSupport::readFile(sysctl);
        if (previous.empty() || !(std::ofstream(sysctl) << GetParam() << std::flush)) {
            previous.clear();
            GTEST_SKIP() << sysctl << " cannot be written here";
        }
    }
    void TearDown() override {
        if (!previous.empty()) {
            std::ofstream(sysctl) << previous << std::flush;
        }
        ResultFile::TearDown();
    }
    std::string previous;
};

// Another user's link as a directory of the path, in a sticky, world-writable directory, would
// put the record in a directory of the link's choice: refused whatever the sysctl says, and
// nothing is made where it leads.
TEST_P(ProtectedSymlinks, AnotherUsersLinkAsADirectoryOfThePathIsRefused) {
    const std::string shared = dir + "/shared";
    const std::string secret = dir + "/root-only";
    fs::create_directory(shared);
    fs::create_directory(secret);
    ::chmod(shared.c_str(), 01777);
    ::chmod(secret.c_str(), 0700);
    fs::create_symlink(secret, shared + "/bench");
    ASSERT_EQ(::lchown((shared + "/bench").c_str(), 65534, 65534), 0);
    fs::create_directory(dir + "/sub");
    fs::create_symlink(shared + "/bench", dir + "/sub/mine");
    for (const std::string& path : {shared + "/bench/result.json", dir + "/sub/mine/result.json",
                                    shared + "/bench/../shared/bench/x/result.json"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(prepare(path),
                  "another user's symbolic link in the sticky, world-writable directory '" +
                      shared + "' is not followed");
        EXPECT_TRUE(fs::is_empty(secret));
    }
}

INSTANTIATE_TEST_SUITE_P(Sysctl, ProtectedSymlinks, ::testing::Values(0, 1),
                         [](const auto& sysctlCase) {
                             return "Set" + std::to_string(sysctlCase.param);
                         });

// Names of open descriptors take the record as they stand: at their offset, or at the end when
// open for appending, and never by a rename.
TEST_F(ResultFile, DescriptorsAreWrittenAsTheyStand) {
    const std::string log = dir + "/log.txt";
    std::ofstream(log) << "earlier line\n";
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const std::string n = std::to_string(fd);
    fs::create_symlink("/dev/fd/" + n, dir + "/link");
    fs::create_symlink("/proc/self/fd", dir + "/fds");
    // Every way to the process's descriptor directory: the descriptor is known by what the
    // kernel's entry is, not by how the path is spelt.
    const std::vector<std::string> names = {
        "/dev/fd/" + n,
        "/proc/self/fd/" + n,
        dir + "/link",
        "/proc/thread-self/fd/" + n,
        "//proc/self/fd/" + n,
        "/proc/self/fd/./" + n,
        "/proc/self/fd//" + n,
        "/dev/fd/../fd/" + n,
        "/dev/./fd/" + n,
        "/proc/" + std::to_string(::getpid()) + "/fd/" + n,
        "/proc/self/task/" + std::to_string(::getpid()) + "/../../fd/" + n,
        dir + "/fds/" + n};
    std::string expected = "earlier line\n";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(prepare(name), "");
        EXPECT_EQ(Platform::ResultFile::descriptor(), fd);
        EXPECT_EQ(Platform::ResultFile::commit("record\n"), "");
        expected += "record\n";
        EXPECT_EQ(TestSupport::readFile(log), expected);
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"fds", "link", "log.txt"}));
    ::close(fd);
}

TEST_F(ResultFile, DescriptorsThatCannotBeWrittenAreRefused) {
    const int readOnly = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(readOnly, 0);
    const int closed = ::open("/dev/null", O_RDONLY);
    ::close(closed);
    EXPECT_EQ(prepare("/dev/fd/" + std::to_string(readOnly)), "Bad file descriptor");
    EXPECT_EQ(prepare("/dev/fd/" + std::to_string(closed)), "Bad file descriptor");
    EXPECT_EQ(prepare("/proc/thread-self/fd/" + std::to_string(readOnly)), "Bad file descriptor");
    EXPECT_EQ(prepare("/proc/self/fd/./" + std::to_string(closed)), "Bad file descriptor");
    ::close(readOnly);
}

// A pipe or a socket whose reader is gone would fail only once the runs are over.
TEST_F(ResultFile, DescriptorsWhoseReaderIsGoneAreRefused) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(prepare("/dev/fd/" + std::to_string(pipe[1])), "");
    EXPECT_EQ(prepare("/dev/fd/" + std::to_string(pair[0])), "");
    ::close(pipe[0]);
    ::close(pair[1]);
    EXPECT_EQ(prepare("/dev/fd/" + std::to_string(pipe[1])), "Broken pipe");
    EXPECT_EQ(prepare("/proc/thread-self/fd/" + std::to_string(pair[0])), "Broken pipe");
    ::close(pipe[1]);
    ::close(pair[0]);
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
