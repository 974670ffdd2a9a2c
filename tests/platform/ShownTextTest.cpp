// The one escaper of text the program did not write itself: where a long value is cut, that the
// form made without allocating is the same, and the \u escapes of a JSON text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "numeric/testing/NamedCase.h"
#include "platform/FixedText.h"
#include "platform/ShownText.h"

namespace {

namespace ShownText = Platform::ShownText;

struct CutCase : TestSupport::NamedCase {
    std::string value;
    std::size_t longest;
    std::string shown;
};

class ShownTextCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ShownTextCut, ShowsTheFirstWholeCharactersAndTheLength) {
    const CutCase& c = GetParam();
    EXPECT_EQ(ShownText::of(c.value, c.longest), c.shown);
    // The form for messages made once memory has run out shows the same.
    Platform::FixedText<1024> fixed;
    ShownText::appendTo(fixed, c.value, c.longest);
    EXPECT_EQ(std::string(fixed.view()), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShownTextCut,
    ::testing::Values(
        CutCase{"AtTheLimit", std::string(200, 'a'), 200, std::string(200, 'a')},
        CutCase{"OneOver", std::string(201, 'a'), 200,
                std::string(200, 'a') + "\u2026 (201 bytes)"},
        CutCase{"Huge", std::string(100'000, 'a'), 200,
                std::string(200, 'a') + "\u2026 (100000 bytes)"},
        // The limit counts the value's bytes, not those of its escapes.
        CutCase{"EscapesBeyondTheLimit", std::string(5, '\x1b'), 5, "\\x1B\\x1B\\x1B\\x1B\\x1B"},
        CutCase{"EscapedThenCut", std::string(6, '\x1b'), 4,
                "\\x1B\\x1B\\x1B\\x1B\u2026 (6 bytes)"},
        // A character that does not fit whole is left out, never split into broken bytes.
        CutCase{"BeforeACharacterAcrossTheLimit",
                "ab\xE2\x82\xAC"
                "c",
                3, "ab\u2026 (6 bytes)"},
        // A broken sequence is bytes of one each: the cut keeps those that fit.
        CutCase{"ThroughABrokenSequence", "a\xE2\x82zz", 2, "a\\xE2\u2026 (5 bytes)"},
        CutCase{"Empty", "", 200, ""}),
    TestSupport::caseName);

TEST(ShownText, PrintableTextOfAnyLengthIsPrintable) {
    EXPECT_TRUE(ShownText::isPrintable(std::string(1000, 'a')));
    EXPECT_TRUE(ShownText::isPrintable("caf\xC3\xA9"));
    EXPECT_FALSE(ShownText::isPrintable(std::string(1000, 'a') + "\x1b"));
    EXPECT_FALSE(ShownText::isPrintable("\xE2\x80\xAE"));
}

struct JsonCase : TestSupport::NamedCase {
    std::string value;  // a string value in the JSON text, as the JSON writer leaves it
    std::string written;  // as jsonVisible writes it
};

class ShownTextJson : public ::testing::TestWithParam<JsonCase> {};

// Every character that would hide on a terminal becomes JSON's own escape, and the JSON reads back
// as the same value.
TEST_P(ShownTextJson, WritesWhatWouldHideAsEscapesOfTheSameValue) {
    const JsonCase& c = GetParam();
    const std::string json = "{\n  \"label\": \"" + c.value + "\"\n}";
    const std::string visible = ShownText::jsonVisible(json);
    EXPECT_EQ(visible, "{\n  \"label\": \"" + c.written + "\"\n}");
    if (c.written.find("\\ufffd") == std::string::npos) {
        EXPECT_EQ(nlohmann::json::parse(visible)["label"].get<std::string>(),
                  nlohmann::json::parse(json)["label"].get<std::string>());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShownTextJson,
    ::testing::Values(JsonCase{"Plain", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
                      JsonCase{"EscapedByTheWriter", "\\u001b[2J", "\\u001b[2J"},
                      JsonCase{"Delete", "a\x7F", "a\\u007f"},
                      JsonCase{"C1", "\xC2\x9B\xC2\x85", "\\u009b\\u0085"},
                      JsonCase{"DirectionOverride", "\xE2\x80\xAEgpj", "\\u202egpj"},
                      JsonCase{"Isolates", "\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069"},
                      JsonCase{"ZeroWidthAndByteOrderMark", "\xE2\x80\x8B\xEF\xBB\xBF",
                               "\\u200b\\ufeff"},
                      JsonCase{"Separators", "\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},
                      // Beyond U+FFFF, a surrogate pair: U+E0041, a tag.
                      JsonCase{"Tag", "\xF3\xA0\x81\x81", "\\udb40\\udc41"},
                      // A combining mark is seen on the character before it, in JSON the quote.
                      JsonCase{"CombiningMark", "\xCC\x81", "\xCC\x81"},
                      JsonCase{"NotUtf8", "a\xFF", "a\\ufffd"}),
    TestSupport::caseName);

}  // namespace
