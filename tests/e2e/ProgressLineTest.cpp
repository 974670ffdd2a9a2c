// The progress line of repeated runs in narrow tmux panes: one row while the runs go on, cut to the
// pane's width less one column, and nothing of it left once the program has ended; also when the
// pane narrows during the series and tmux wraps the wider line over several rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/Programs.h"
#include "support/Files.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::scratchFile;
using TestSupport::shellQuote;
using TestSupport::TmuxSession;

namespace {

class ProgressLineInAPane : public ::testing::TestWithParam<int> {};

TEST_P(ProgressLineInAPane, KeepsToOneRowAndLeavesNothingBehind) {
    const int columns = GetParam();
    const std::string out = scratchFile("progress-" + std::to_string(columns));
    // Tall enough for the warnings after the runs, so that nothing above them scrolls away.
    TmuxSession s(E2e::velkraCommand + " --runs 2 > " + shellQuote(out), {columns, 40});
    // The second run's line is the long one: "velkra: run 2 of 2, median so far 0.5900 s".
    const std::string cut = std::string("velkra: run 2 of 2, median so far ").substr(0, 19);
    ASSERT_TRUE(s.waitForText(cut, 60s)) << s.capture();
    const std::vector<std::string> during = s.rows();
    EXPECT_EQ(during.at(0).size(), static_cast<std::size_t>(columns - 1)) << during.at(0);
    EXPECT_EQ(during.at(1), "") << s.capture();
    EXPECT_EQ(s.waitForExit(60s), 0);
    // What stays is at most the warnings written after the runs (two runs are too few, and a test
    // machine may be busy): no piece of a progress line.
    std::string after;
    for (const std::string& row : s.rows()) {
        after += row;
    }
    EXPECT_EQ(after.find("velkra: run "), std::string::npos) << s.capture();
    EXPECT_EQ(after.find("median so"), std::string::npos) << s.capture();
    EXPECT_EQ(after.find("velkra: warning ("), 0u) << s.capture();
    ::unlink(out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Widths, ProgressLineInAPane, ::testing::Values(30, 20),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::to_string(p.param) + "Columns";
                         });

// The rows of the pane with text, its history included: tmux moves rows there when it wraps a line
// anew.
std::vector<std::string> rowsWithText(TmuxSession& s) {
    std::vector<std::string> rows;
    std::istringstream in(s.tmux("capture-pane -p -S - -t 0"));
    for (std::string row; std::getline(in, row);) {
        if (row.find_first_not_of(' ') != std::string::npos) {
            rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
        }
    }
    return rows;
}

// tmux wraps the wider line anew over two rows and keeps the cursor where it was in the text. (A
// line on the pane's top row would lose its first row to the history as it wraps, where nothing can
// clear it: here, as after a shell's prompt, a line stands above it.)
TEST(ProgressLineInAPane, NarrowedFrom80To30ColumnsMidSeriesLeavesNoRowOfTheWiderLine) {
    const std::string out = scratchFile("progress-narrowed");
    TmuxSession s("echo before; " + E2e::velkraCommand + " --runs 12 > " + shellQuote(out),
                  {80, 40});
    // Whole at 80 columns: "velkra: run 2 of 12, median so far 0.5900 s", 43 characters.
    ASSERT_TRUE(s.waitForText("velkra: run 2 of 12, median so far ", 60s)) << s.capture();
    s.resize(30, 40);
    // A line written after the narrowing: cut to 29 columns.
    std::vector<std::string> during;
    ASSERT_TRUE(s.waitFor(
        [&](const std::string&) {
            during = rowsWithText(s);
            return !during.empty() && during.back().starts_with("velkra: run ") &&
                   during.back().size() == 29;
        },
        60s))
        << E2e::joined(during);
    EXPECT_EQ(during, (std::vector<std::string>{"before", during.back()})) << E2e::joined(during);
    EXPECT_EQ(s.waitForExit(60s), 0);
    const std::string after = E2e::joined(rowsWithText(s));
    EXPECT_EQ(after.find("before\n"), 0u) << after;
    EXPECT_EQ(after.find("velkra: run "), std::string::npos) << after;
    EXPECT_EQ(after.find("median so"), std::string::npos) << after;
    ::unlink(out.c_str());
}

}  // namespace
