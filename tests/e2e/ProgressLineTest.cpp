// The progress line of repeated runs in narrow tmux panes: one row while the runs go on, cut to the
// pane's width less one column, and nothing of it left once the program has ended.
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
