// The process of an unattended run: never the console, and on a terminal the progress lines take
// one line of the screen while every other line and every byte of a redirected output stay as
// written.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "numeric/testing/NamedCase.h"
#include "platform/UnattendedProcess.h"
#include "support/FakeProcess.h"

namespace {

using Platform::UnattendedProcess;
using Output = UnattendedProcess::Output;

struct LinesCase : TestSupport::NamedCase {
    std::vector<std::string>
        writes;  // each written; flushed when it ends a line, as the console does
    std::string onTerminal;  // what reaches the terminal
};

class UnattendedLines : public ::testing::TestWithParam<LinesCase> {};

void writeAll(Platform::Process& process, const std::vector<std::string>& writes) {
    for (const std::string& w : writes) {
        ASSERT_TRUE(process.writeOutput(w.data(), w.size()));
        if (w.ends_with('\n')) {
            ASSERT_TRUE(process.flushOutput());
        }
    }
}

TEST_P(UnattendedLines, OnATerminalRewriteTheProgressLineInPlace) {
    const LinesCase& c = GetParam();
    TestSupport::FakeProcess inner;
    UnattendedProcess process(inner, Output::lines, true, "Progress: ");
    writeAll(process, c.writes);
    EXPECT_THROW(process.exit(0), TestSupport::ProcessExit);
    EXPECT_EQ(inner.output, c.onTerminal);
}

TEST_P(UnattendedLines, ElsewhereKeepEveryByte) {
    const LinesCase& c = GetParam();
    TestSupport::FakeProcess inner;
    UnattendedProcess process(inner, Output::lines, false, "Progress: ");
    writeAll(process, c.writes);
    std::string all;
    for (const std::string& w : c.writes) {
        all += w;
    }
    EXPECT_EQ(inner.output, all);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, UnattendedLines,
    ::testing::Values(
        LinesCase{"PlainLines", {"Velkra\r\n", "Result:  .5\r\n"}, "Velkra\r\nResult:  .5\r\n"},
        LinesCase{"ARun",
                  {"Velkra\r\n", "Progress:  0 %  \r\n", "Progress:  .2 %  \r\n", "\r\n",
                   "Result:  .5\r\n"},
                  "Velkra\r\nProgress:  0 %  \rProgress:  .2 %  \r\n\r\nResult:  .5\r\n"},
        // The line is held until its end, however the bytes come.
        LinesCase{"ByteByByte",
                  {"Pro", "gress:  0 %  \r", "\n", "Progress:  .2 %  \r\n", "Done\r\n"},
                  "Progress:  0 %  \rProgress:  .2 %  \r\nDone\r\n"},
        // An error's report after a progress line starts on a line of its own.
        LinesCase{"ReportAfterProgress",
                  {"Progress:  5 %  \r\n", "\r\nOverflow in module VELKRA\r\n"},
                  "Progress:  5 %  \r\n\r\nOverflow in module VELKRA\r\n"},
        // A line unfinished at the end goes out as it is, on a line of its own.
        LinesCase{"UnfinishedAtTheEnd",
                  {"Progress:  5 %  \r\n", "Result: "},
                  "Progress:  5 %  \r\nResult: "},
        LinesCase{"EndsWhileProgressShown", {"Progress:  5 %  \r\n"}, "Progress:  5 %  \r\n"}),
    TestSupport::caseName);

TEST(UnattendedProcess, NeverTheConsoleExceptAsAnUnseenScreen) {
    TestSupport::FakeProcess inner;
    UnattendedProcess lines(inner, Output::lines, true, "Progress: ");
    EXPECT_FALSE(lines.standardInputIsConsole());
    EXPECT_FALSE(lines.standardOutputIsConsole());
    UnattendedProcess screen(inner, Output::screenOnly, true, "Progress: ");
    EXPECT_FALSE(screen.standardInputIsConsole());
    EXPECT_TRUE(screen.standardOutputIsConsole());
    const std::string record = "{}\n";
    EXPECT_TRUE(screen.writeOutput(record.data(), record.size()));
    EXPECT_EQ(inner.output, record);
}

// A flush before the line's end (an error report's) writes the line out as it stands.
TEST(UnattendedProcess, AFlushMidLineWritesTheLineOut) {
    TestSupport::FakeProcess inner;
    UnattendedProcess process(inner, Output::lines, true, "Progress: ");
    writeAll(process, {"Progress:  5 %  \r\n", "Overflow"});
    ASSERT_TRUE(process.flushOutput());
    EXPECT_EQ(inner.output, "Progress:  5 %  \r\nOverflow");
}

TEST(UnattendedProcess, AFailedWriteIsReported) {
    TestSupport::FakeProcess inner;
    inner.failWrite = true;
    UnattendedProcess process(inner, Output::lines, true, "Progress: ");
    const std::string line = "Velkra\r\n";
    EXPECT_FALSE(process.writeOutput(line.data(), line.size()));
}

}  // namespace
