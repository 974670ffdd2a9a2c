// `velkra compare` as a user runs it: a refusal is said on standard error with its status and
// nothing on standard output; a comparison goes to standard output whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/Programs.h"
#include "support/Files.h"
#include "support/Tmux.h"

using TestSupport::runCommand;
using TestSupport::scratchFile;
using TestSupport::shellQuote;

namespace {

// A record of `runs` runs near `seconds`, written as --runs writes one.
std::string writeRecord(const std::string& path, std::size_t runs, double seconds,
                        const std::string& digest) {
    // ordered_json keeps the keys in the order they are assigned here, where the plain json type
    // would sort them by name.
    nlohmann::ordered_json j;
    j["schemaVersion"] = 1;
    j["label"] = nullptr;
    j["program"] = {{"name", "velkra"}, {"version", "1.0.0"}};
    j["build"] = {{"compiler", "GCC"}, {"flags", "-O2"}};
    j["host"] = {{"cpu", "Test CPU"}};
    j["started"] = "2026-12-26T10:00:00Z";
    j["kernelStateDigest"] = digest;
    j["complete"] = true;
    j["warnings"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < runs; ++i) {
        // Seven shares no factor with 20, so 20 runs take each offset from 0 to 19 ms once, in
        // mixed order: at 0.50 s the times go 500, 507, 514, 501 ms and so on. A run count
        // divisible by 7 would repeat offsets, and 7 runs would all take the same time.
        const auto ns = static_cast<std::uint64_t>(seconds * 1e9) + (i * 7 % runs) * 1'000'000;
        // The first push_back turns the null value behind "runs" into an array, so a call with no
        // runs leaves the key null or absent rather than an empty list.
        j["runs"].push_back({{"run", i + 1}, {"monotonicNanoseconds", ns}});
    }
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << j.dump(2) << "\n";
    return path;
}

class Compare : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchFile("compare");
        // mkdir refuses a directory that already exists, so leftovers cannot mix with the new
        // records. A failure here skips the test's body but not TearDown, which is why dir_ is set
        // first.
        ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
        a_ = writeRecord(dir_ + "/a.json", 20, 0.50, "31b26b3b9a8d93f7");
        b_ = writeRecord(dir_ + "/b.json", 20, 0.46, "31b26b3b9a8d93f7");
        // Same times as b.json but another digest, so that the digest is the only reason for
        // refusing to compare it.
        other_ = writeRecord(dir_ + "/other.json", 20, 0.46, "57e7f3aaff1a7c9d");
        std::ofstream(dir_ + "/broken.json") << "{\"runs\": [1,\n 2,,]}";
    }
    void TearDown() override { runCommand("rm -rf " + shellQuote(dir_)); }

    struct Ran {
        int status = -1;
        std::string out;
        std::string err;
    };
    // The arguments go to the shell unquoted, so a case can carry its own redirections, and a name
    // with special characters must be quoted by the caller. The cd lets cases use bare file names,
    // which the messages then repeat; LC_ALL=C keeps the system's error texts in English. Standard
    // error goes to a file, emptied by each run, to keep it apart from the output.
    Ran run(const std::string& arguments) {
        Ran r;
        const std::string errFile = dir_ + "/err";
        r.out =
            runCommand("cd " + shellQuote(dir_) + " && LC_ALL=C " + shellQuote(E2e::velkraPath) +
                           " compare " + arguments + " 2>" + shellQuote(errFile),
                       &r.status);
        r.err = TestSupport::readFile(errFile);
        return r;
    }

    std::string dir_, a_, b_, other_;
};

// Every unreadable record is reported, in the order of the arguments, not just the first; a
// readable one between them gets no line.
TEST_F(Compare, RefusesWhatItCannotReadWithStatusTwoBeforeAnyOutput) {
    const struct {
        const char* arguments;
        const char* err;
    } cases[] = {
        {"a.json missing.json",
         "velkra compare: missing.json: cannot open it: No such file or directory\n"},
        {"broken.json a.json missing.json",
         "velkra compare: broken.json: not JSON: line 2, column 4: syntax error while parsing "
         "value - unexpected ','; expected '[', '{', or a literal\n"
         "velkra compare: missing.json: cannot open it: No such file or directory\n"},
        {"a.json .", "velkra compare: .: a directory, not a record\n"},
    };
    for (const auto& c : cases) {
        const Ran r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_EQ(r.err, c.err) << c.arguments;
    }
}

TEST_F(Compare, RefusesDifferentWorkWithStatusThreeNamingTheRecords) {
    const Ran r = run("a.json b.json other.json");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "velkra compare: the records did different work, and are not compared:\n"
              "velkra compare:   a.json: kernel state digest 31b26b3b9a8d93f7\n"
              "velkra compare:   b.json: kernel state digest 31b26b3b9a8d93f7\n"
              "velkra compare:   other.json: kernel state digest 57e7f3aaff1a7c9d\n");
}

// The figure follows from the records: a.json spans 500 to 519 ms and b.json 460 to 479 ms, with
// middles of 509.5 and 469.5 ms. The 40 ms saved, divided by A's 509.5, give 7.9 %; dividing by
// B's time would give 8.5 %.
TEST_F(Compare, SaysInWordsWhichIsFasterInEveryFormat) {
    const struct {
        const char* format;
        const char* says;
    } cases[] = {
        {"text", "B against A: B is 7.9 % faster than A (95 % CI 7.1 to 8.6 %)\n"},
        {"json", "\"verdictText\": \"B is 7.9 % faster than A (95 % CI 7.1 to 8.6 %)\""},
        {"csv", ",faster,B is 7.9 % faster than A (95 % CI 7.1 to 8.6 %),\n"},
        {"markdown", "| B is 7.9 % faster than A (95 % CI 7.1 to 8.6 %) |"},
    };
    for (const auto& c : cases) {
        const Ran r = run(std::string("--format ") + c.format + " a.json b.json");
        EXPECT_EQ(r.status, 0) << c.format << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.format;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.format << ":\n" << r.out;
    }
}

// A record's label and a file's name that would set the window title or turn the line around reach
// the terminal escaped in the CSV form too, and the JSON form escapes them its own way.
TEST_F(Compare, ShowsAHostileLabelAndFileNameEscapedInCsvAndJson) {
    const std::string hostile = dir_ + "/\x1b]0;pwn\x07\xe2\x80\xae.json";
    writeRecord(hostile, 20, 0.46, "31b26b3b9a8d93f7");
    // writeRecord leaves the label null, so the record is read back and written again with one
    // that clears the screen and ends in a zero-width space.
    auto j = nlohmann::ordered_json::parse(TestSupport::readFile(hostile));
    j["label"] = "\x1b[2J\xe2\x80\x8b";
    std::ofstream(hostile) << j.dump(2) << "\n";
    // Dropping the directory and its slash leaves the name as seen from the directory run()
    // changes to.
    const std::string name = shellQuote(hostile.substr(dir_.size() + 1));

    const Ran csv = run("--format csv a.json " + name);
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.find('\x1b'), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("\nB,time,seconds,\\x1B]0;pwn\\x07\\xE2\\x80\\xAE.json,\\x1B["
                           "2J\\xE2\\x80\\x8B,true,,,20,"),
              std::string::npos)
        << csv.out;

    const Ran json = run("--format json a.json " + name);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"label\": \"\\u001b[2J\\u200b\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"file\": \"\\u001b]0;pwn\\u0007\\u202e.json\""), std::string::npos)
        << json.out;
}

// "-" is standard input, a pipe or a file; a named pipe is refused at once even while a writer
// holds it open without writing; the same file named twice is compared, with a note.
TEST_F(Compare, ReadsStandardInputAndSaysWhenAFileIsNamedTwice) {
    ASSERT_EQ(::mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    const std::string says = "B against A: B is 7.9 % faster than A";
    const struct {
        const char* arguments;
        int status;
        const char* err;
        // False means only that the 7.9 % sentence is absent: a file compared with itself still
        // ends with status 0, but shows no such difference.
        bool compared;
    } cases[] = {
        {"- b.json < a.json", 0, "", true},
        {"- b.json < /dev/null", 2,
         "velkra compare: -: not JSON: line 1, column 1: "
         "syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal\n",
         false},
        {"a.json ./a.json", 0,
         "velkra compare: ./a.json is the same file as a.json: it is compared with itself\n",
         false},
        {"a.json - - < a.json", 0,
         "velkra compare: - is the same file as a.json: it is compared with itself\n"
         "velkra compare: - is named twice: standard input is read once, and compared with "
         "itself\n",
         false},
        {"a.json pipe 3<>pipe", 2,
         "velkra compare: pipe: a named pipe, not a record file (give it on standard input, as "
         "-)\n",
         false},
    };
    // In the pipe case, 3<>pipe opens the pipe for reading and writing in the shell, which does
    // not wait for a partner on Linux. The program inherits that silent writer, so reading the
    // pipe would hang instead of ending.
    for (const auto& c : cases) {
        const Ran r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments;
        EXPECT_EQ(r.err, c.err) << c.arguments;
        EXPECT_EQ(r.out.find(says) != std::string::npos, c.compared) << c.arguments << r.out;
    }
    int status = -1;
    // run() puts its arguments after the program's name, so a pipeline into it has to be built
    // here, with full paths because there is no cd. The shell reports the status of the pipeline's
    // last command, the comparison.
    const std::string piped =
        runCommand("cat " + shellQuote(a_) + " | " + shellQuote(E2e::velkraPath) + " compare - " +
                       shellQuote(b_),
                   &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(piped.find(says), std::string::npos) << piped;
}

TEST_F(Compare, ReportsAComparisonItCannotWriteWith255) {
    int status = -1;
    // /dev/full opens normally and fails each write for lack of space. The order of the
    // redirections matters: standard error is joined to the captured output first, and only then
    // is standard output sent to the device; the other way round the message would be lost too.
    const std::string err = runCommand(shellQuote(E2e::velkraPath) + " compare " + shellQuote(a_) +
                                           " " + shellQuote(b_) + " 2>&1 >/dev/full",
                                       &status);
    EXPECT_EQ(status, 255);
    EXPECT_EQ(err, "velkra compare: cannot write to standard output: No space left on device\n");
}

}  // namespace
