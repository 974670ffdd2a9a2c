// What a value of the kernel's files loses around it, and what it keeps inside.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/Trimmed.h"

namespace {

TEST(Trimmed, DropsBlanksTabsAndLineEndsAroundTheValueOnly) {
    const struct {
        std::string_view text;
        std::string_view trimmed;
    } cases[] = {
        {"performance\n", "performance"},
        {" Intel(R) Core(TM)\ti7 \r", "Intel(R) Core(TM)\ti7"},
        {"\r\n\t ", ""},
        {"", ""},
        {"\vx\f", "\vx\f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::trimmed(c.text), c.trimmed) << c.text;
    }
}

}  // namespace
