// The tmux driver itself: a pane shows what its command prints and reports its exit status.
#include <gtest/gtest.h>

#include "support/Tmux.h"

using namespace std::chrono_literals;

TEST(TmuxDriver, ShowsOutputAndExitStatus) {
    TestSupport::TmuxSession s("printf 'hello\\nworld'; exit 3");
    ASSERT_TRUE(s.waitForText("world", 5s)) << s.capture();
    EXPECT_EQ(s.waitForExit(5s), 3);
    const auto rows = s.rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "hello");
    EXPECT_EQ(rows[1], "world");
    EXPECT_EQ(rows.size(), 25u);
}
