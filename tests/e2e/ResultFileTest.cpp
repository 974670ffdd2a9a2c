// The record's way to its reader, with the real binary: descriptors written as they stand, by
// whatever name, faults found before the runs (a reader already gone among them), a late failure
// that keeps the record, no link or file planted by another user followed or replaced, a directory
// moved during the runs that still gets the record, and a series cut short by a signal that keeps
// the runs it made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "support/Files.h"
#include "support/RecordSchema.h"
#include "support/Tmux.h"

using TestSupport::entries;
using TestSupport::readFile;
using TestSupport::runCommand;
using TestSupport::scratchDirectory;
using TestSupport::scratchFile;
using TestSupport::shellQuote;

namespace {

namespace fs = std::filesystem;

const std::string interrupted = shellQuote(VELKRA_INTERRUPTTEST_PATH);
// The start of the CSV header, whose further columns are the run's readings.
const std::string csvHeader =
    "run,resultText,resultSeconds,monotonicNanoseconds,kernelStateDigest,outlier,";
// The user another user's files belong to here.
constexpr uid_t nobody = 65534;
const std::string asNobody = "setpriv --reuid 65534 --regid 65534 --clear-groups ";

// Whether the other user can reach `dir`: not when the tests' scratch space lies below a directory
// only its owner may enter (a TMPDIR of mode 700).
bool nobodyReaches(const std::string& dir) {
    int status = -1;
    runCommand(asNobody + "test -x " + shellQuote(dir) + "; exit $?", &status);
    return status == 0;
}

// Standard error without the warnings about the machine, which a loaded test machine may give
// before any of the lines these tests look at.
std::string withoutWarnings(const std::string& err) {
    return std::regex_replace(err, std::regex("velkra: warning \\([a-z-]+\\): [^\n]*\n"), "");
}

struct stat statusOf(const std::string& path) {
    struct stat s {};
    EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
    return s;
}

// The command's standard output; its status as the shell gives it (128 + N for signal N).
std::string run(const std::string& command, int* status) {
    return runCommand(command + "; exit $?", status);
}

std::size_t csvRows(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

namespace {

struct DescriptorCase : TestSupport::NamedCase {
    std::string command;  // LOG stands for the log file
};

class RecordToADescriptor : public ::testing::TestWithParam<DescriptorCase> {};

}  // namespace

// A log appended to keeps its earlier lines: the record goes to the descriptor as it is and never
// replaces the file behind it.
TEST_P(RecordToADescriptor, IsAppendedWhereTheDescriptorAppends) {
    const std::string dir = scratchDirectory("descriptor");
    const std::string log = dir + "/log.txt";
    std::ofstream(log) << "earlier line\n";
    int status = -1;
    run(std::regex_replace(GetParam().command, std::regex("LOG"), log) + " < /dev/null", &status);
    EXPECT_EQ(status, 0);
    // The record written to standard error follows the warnings written there.
    const std::string text = withoutWarnings(readFile(log));
    EXPECT_EQ(text.substr(0, 13 + csvHeader.size()), "earlier line\n" + csvHeader) << text;
    EXPECT_EQ(csvRows(text), 3u) << text;
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"log.txt"}));
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RecordToADescriptor,
    ::testing::Values(
        DescriptorCase{"DevStdout",
                       E2e::velkraCommand + " --runs 1 --format csv --output /dev/stdout >> LOG"},
        DescriptorCase{
            "DevStderr",
            E2e::velkraCommand + " --runs 1 --format csv --output /dev/stderr 2>> LOG >/dev/null"},
        DescriptorCase{"Dash", E2e::velkraCommand + " --runs 1 --format csv --output - >> LOG"},
        // Other names of the same descriptor, which a rename would put in place of the log.
        DescriptorCase{"ThreadSelf", E2e::velkraCommand +
                                         " --runs 1 --format csv --output /proc/thread-self/fd/1 "
                                         ">> LOG"},
        DescriptorCase{
            "DoubleSlash",
            E2e::velkraCommand + " --runs 1 --format csv --output //proc/self/fd/1 >> LOG"},
        DescriptorCase{"DotInTheDirectory", E2e::velkraCommand +
                                                " --runs 1 --format csv --output /proc/self/fd/./1 "
                                                ">> LOG"},
        DescriptorCase{
            "ParentOfDevFd",
            E2e::velkraCommand + " --runs 1 --format csv --output /dev/fd/../fd/1 >> LOG"},
        // exec: $$ is then the program's own process.
        DescriptorCase{"OwnProcessNumber", "exec " + E2e::velkraCommand +
                                               " --runs 1 --format csv --output /proc/$$/fd/1 >> "
                                               "LOG"}),
    TestSupport::caseName);

TEST(RecordOnStandardOutput, ClosedIsRefusedBeforeTheRuns) {
    int status = -1;
    const std::string err = run(E2e::velkraCommand + " --runs 50 --format json 2>&1 >&-", &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "velkra: cannot write to standard output: Bad file descriptor\n");
}

// A pipe whose reader has already gone could take nothing once the runs are over.
TEST(RecordOnStandardOutput, WhoseReaderIsGoneIsRefusedBeforeTheRuns) {
    const std::string err = scratchFile("gone-err");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        if (errFd < 0 || in < 0 || ::dup2(ends[1], 1) < 0 || ::dup2(errFd, 2) < 0 ||
            ::dup2(in, 0) < 0) {
            ::_exit(127);
        }
        ::execl(E2e::velkraPath.c_str(), "velkra", "--runs", "50", "--format", "csv", nullptr);
        ::_exit(127);
    }
    ::close(ends[1]);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(readFile(err), "velkra: cannot write to standard output: Broken pipe\n");
    ::unlink(err.c_str());
}

// Only the write finds a full device: the record goes to standard error, followed by the line
// that says where it could not go.
TEST(RecordOnStandardOutput, ThatFailsAtTheWriteGoesToStandardError) {
    int status = -1;
    const std::string err =
        run(E2e::velkraCommand + " --runs 1 --format csv 2>&1 >/dev/full", &status);
    EXPECT_EQ(status, 255);
    EXPECT_TRUE(std::regex_match(
        withoutWarnings(err),
        std::regex(csvHeader +
                   "[^\n]*\n1,[^\n]+\nvelkra: cannot write to standard output: No space "
                   "left on device; the record is on standard error\n")))
        << err;
}

// A results file on a file system that has no room left for it when the runs are over: the record
// comes on standard output instead, and the old file stays as it was.
TEST(RecordInAFile, ThatFailsAtTheEndIsKeptOnStandardOutput) {
    const std::string dir = scratchDirectory("full");
    if (::mount("velkra-test", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        fs::remove_all(dir);
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    struct Unmount {
        std::string dir;
        ~Unmount() {
            ::umount(dir.c_str());
            ::rmdir(dir.c_str());
        }
    } unmount{dir};
    std::ofstream(dir + "/r.json") << "old record\n";
    // Fill the rest: the record's temporary is made before the runs, and finds no room after them.
    {
        std::ofstream filler(dir + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 32 && filler; ++i) {
            filler << block << std::flush;
        }
    }
    int status = -1;
    const std::string err = scratchFile("full-err");
    const std::string out = run(E2e::velkraCommand + " --runs 1 --format json --output " + dir +
                                    "/r.json 2> " + err + " < /dev/null",
                                &status);
    EXPECT_EQ(status, 255);
    EXPECT_EQ(withoutWarnings(readFile(err)),
              "velkra: cannot write '" + dir +
                  "/r.json': No space left on device; the record is on standard "
                  "output\n");
    const nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["runs"].size(), 1u);
    EXPECT_EQ(j["complete"], true);
    EXPECT_EQ(readFile(dir + "/r.json"), "old record\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"filler", "r.json"}));
    ::unlink(err.c_str());
}

// The attack: in a sticky, world-writable directory another user links the name root will write
// to a file only root may read. The link is refused before any run, and the file keeps its bytes
// and mode. Root's own link in the same directory is followed, dangling or not.
TEST(RecordInAFile, ALinkAnotherUserPlantedInAStickyDirectoryIsNeverFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the attack needs root as the victim and another user to plant the link";
    }
    const std::string dir = scratchDirectory("sticky");
    const std::string shared = dir + "/shared";
    const std::string secretDir = dir + "/root-only";
    fs::create_directory(shared);
    fs::create_directory(secretDir);
    ::chmod(dir.c_str(), 0755);
    if (!nobodyReaches(dir)) {
        fs::remove_all(dir);
        GTEST_SKIP() << "user nobody cannot reach " << dir << " to plant the link";
    }
    ::chmod(shared.c_str(), 01777);
    ::chmod(secretDir.c_str(), 0700);
    const std::string secret = secretDir + "/secret";
    std::ofstream(secret) << "root's secret\n";
    ::chmod(secret.c_str(), 0600);

    int status = -1;
    run(asNobody + "ln -s " + secret + " " + shared + "/x.csv", &status);
    ASSERT_EQ(status, 0) << "setpriv could not plant the link";
    ASSERT_EQ(statusOf(shared + "/x.csv").st_uid, nobody);
    const std::string err = run(
        E2e::velkraCommand + " --runs 1 --format csv --output " + shared + "/x.csv 2>&1", &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "velkra: cannot write '" + shared +
                       "/x.csv': another user's symbolic link in the sticky, world-writable "
                       "directory '" +
                       shared + "' is not followed\n");
    EXPECT_EQ(readFile(secret), "root's secret\n");
    EXPECT_EQ(statusOf(secret).st_mode & 07777, 0600u);
    EXPECT_EQ(entries(shared), (std::vector<std::string>{"x.csv"}));

    fs::create_symlink("mine.csv", shared + "/own.csv");
    EXPECT_EQ(
        run(E2e::velkraCommand + " --runs 1 --format csv --output " + shared + "/own.csv", &status),
        "");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_symlink(shared + "/own.csv"));
    EXPECT_EQ(csvRows(readFile(shared + "/mine.csv")), 2u);
    fs::remove_all(dir);
}

// The other attack: another user's file under the name root will write, in a sticky,
// world-writable directory. Replacing it would hand that user a file root writes (its temporary,
// or the name it is renamed to), so it is refused before any run, and nothing is made or renamed.
TEST(RecordInAFile, AFileAnotherUserPlantedInAStickyDirectoryIsNeverReplaced) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the attack needs root as the victim and another user to plant the file";
    }
    const std::string dir = scratchDirectory("planted");
    const std::string shared = dir + "/shared";
    fs::create_directory(shared);
    ::chmod(dir.c_str(), 0755);
    if (!nobodyReaches(dir)) {
        fs::remove_all(dir);
        GTEST_SKIP() << "user nobody cannot reach " << dir << " to plant the file";
    }
    ::chmod(shared.c_str(), 01777);
    int status = -1;
    run(asNobody + "sh -c 'echo planted > " + shared + "/x.json && chmod 666 " + shared +
            "/x.json'",
        &status);
    ASSERT_EQ(status, 0) << "setpriv could not plant the file";
    ASSERT_EQ(statusOf(shared + "/x.json").st_uid, nobody);
    const std::string err =
        run(E2e::velkraCommand + " --runs 50 --format json --output " + shared + "/x.json 2>&1",
            &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "velkra: cannot write '" + shared +
                       "/x.json': another user's file in the sticky, world-writable directory '" +
                       shared + "' is not replaced\n");
    EXPECT_EQ(readFile(shared + "/x.json"), "planted\n");
    EXPECT_EQ(statusOf(shared + "/x.json").st_uid, nobody);
    EXPECT_EQ(entries(shared), (std::vector<std::string>{"x.json"}));
    fs::remove_all(dir);
}

// The directory is held from before the runs: moved during them, and another made at its old
// name, the record still replaces the file in the directory it was found in, and no temporary
// stays anywhere.
TEST(RecordInAFile, InADirectoryMovedDuringTheRunsReplacesTheFileItWasFoundIn) {
    const std::string dir = scratchDirectory("moved");
    fs::create_directory(dir + "/a");
    std::ofstream(dir + "/a/r.json") << "old\n";
    int status = -1;
    const std::string a = shellQuote(dir + "/a");
    // The temporary is there from before the first run: the move comes during the runs.
    const std::string waitForTheTemporary = "tries=0; until ls " + a +
                                            "/.r.json.velkra-tmp.* > /dev/null 2>&1 || "
                                            "[ $tries -gt 3000 ]; do sleep 0.01; "
                                            "tries=$((tries + 1)); done; ";
    run(E2e::velkraCommand + " --runs 6 --format json --output " + a + "/r.json 2>" + a +
            ".err < /dev/null & program=$!; " + waitForTheTemporary + "mv " + a + " " +
            shellQuote(dir + "/b") + " && mkdir " + a + "; wait $program",
        &status);
    EXPECT_EQ(status, 0) << readFile(dir + "/a.err");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"a", "a.err", "b"}));
    EXPECT_TRUE(fs::is_empty(dir + "/a"));
    EXPECT_EQ(entries(dir + "/b"), (std::vector<std::string>{"r.json"}));
    const nlohmann::json j = nlohmann::json::parse(readFile(dir + "/b/r.json"));
    EXPECT_EQ(j["runs"].size(), 6u) << readFile(dir + "/b/r.json");
    fs::remove_all(dir);
}

namespace {

// Refusals another user meets before any run, in a directory made by root.
struct ForeignCase : TestSupport::NamedCase {
    std::string directoryMode;  // "1777" or "0755"
    std::string reason;  // DIR stands for that directory
};

class RecordInAnotherUsersPlace : public ::testing::TestWithParam<ForeignCase> {};

}  // namespace

TEST_P(RecordInAnotherUsersPlace, IsRefusedBeforeTheRunsNamingWhatStandsInTheWay) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the program as another user";
    }
    const ForeignCase& c = GetParam();
    const std::string top = scratchDirectory("foreign");
    const std::string dir = top + "/place";
    fs::create_directory(dir);
    ::chmod(top.c_str(), 0755);
    if (!nobodyReaches(top)) {
        fs::remove_all(top);
        GTEST_SKIP() << "user nobody cannot reach " << top;
    }
    ::chmod(dir.c_str(), static_cast<mode_t>(std::stoi(c.directoryMode, nullptr, 8)));
    // Root's file, which anyone may write.
    std::ofstream(dir + "/r.json") << "old\n";
    ::chmod((dir + "/r.json").c_str(), 0666);
    int status = -1;
    const std::string err =
        run(asNobody + E2e::velkraCommand + " --runs 50 --output " + dir + "/r.json 2>&1", &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "velkra: cannot write '" + dir +
                       "/r.json': " + std::regex_replace(c.reason, std::regex("DIR"), dir) + "\n");
    EXPECT_EQ(readFile(dir + "/r.json"), "old\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"r.json"}));
    fs::remove_all(top);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RecordInAnotherUsersPlace,
    ::testing::Values(
        // The sticky bit lets only the file's or the directory's owner replace the file.
        ForeignCase{"StickyDirectory", "1777",
                    "the file belongs to another user, and only they may replace it in the sticky "
                    "directory 'DIR'"},
        // The file could be written, but nothing can be made beside it.
        ForeignCase{"DirectoryThatCannotBeWritten", "0755",
                    "cannot make a file in 'DIR': Permission denied"}),
    TestSupport::caseName);

namespace {

struct SignalCase : TestSupport::NamedCase {
    int signal;
};

class InterruptedSeries : public ::testing::TestWithParam<SignalCase> {};

}  // namespace

// A signal halfway through the third of 50 runs: the record of the two made, marked incomplete,
// replaces the file, and the process still ends by the signal.
TEST_P(InterruptedSeries, WritesTheRunsMadeMarkedIncomplete) {
    const SignalCase& c = GetParam();
    const std::string dir = scratchDirectory("interrupted");
    std::ofstream(dir + "/r.json") << "old\n";
    int status = -1;
    // The program's standard error alone: the shell's own word on the signal stays out of it.
    run("(" + interrupted + " " + std::to_string(c.signal) +
            " 3 --runs 50 --format json --output " + dir + "/r.json 2> " + dir +
            ".err < /dev/null) 2>/dev/null",
        &status);
    EXPECT_EQ(status, 128 + c.signal);
    EXPECT_EQ(
        withoutWarnings(readFile(dir + ".err")),
        std::string("velkra: ") + c.name + " after 2 of 50 runs; the record holds the runs made\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"r.json"}));
    const nlohmann::json j = nlohmann::json::parse(readFile(dir + "/r.json"));
    EXPECT_EQ(j["complete"], false);
    EXPECT_EQ(j["interruptedBy"], c.name);
    EXPECT_EQ(j["runsRequested"], 50);
    EXPECT_EQ(j["runs"].size(), 2u);
    EXPECT_EQ(j["summary"]["runs"], 2);
    if (TestSupport::canValidateRecords()) {
        EXPECT_EQ(TestSupport::recordSchemaProblems(j.dump()), "") << j.dump(2);
    }
    fs::remove_all(dir);
    fs::remove(dir + ".err");
}

INSTANTIATE_TEST_SUITE_P(Interrupts, InterruptedSeries,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         TestSupport::caseName);

TEST(InterruptedSeries, BeforeTheFirstCountedRunWritesNothing) {
    const std::string dir = scratchDirectory("interrupted-early");
    std::ofstream(dir + "/r.json") << "old\n";
    int status = -1;
    // The signal comes in the warm-up run.
    const std::string err =
        run(interrupted + " " + std::to_string(SIGINT) + " 1 --runs 50 --warmup 1 --output " + dir +
                "/r.json 2>&1 < /dev/null",
            &status);
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_EQ(err, "");
    EXPECT_EQ(readFile(dir + "/r.json"), "old\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"r.json"}));
    fs::remove_all(dir);
}
