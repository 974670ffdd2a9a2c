// Text wrapped by display columns: wide characters take two, marks none, and no line breaks inside
// a character, whatever the bytes of its encoding.
#include <gtest/gtest.h>
#include <locale.h>

#include <sstream>
#include <string>

#include "numeric/testing/NamedCase.h"
#include "records/TextColumns.h"

namespace {

// Repeats one piece of text, wraps it to 79 columns, then takes the output apart line by line to
// check width, fill, whole pieces and that no byte was lost. The parameterised fixture supplies a
// UTF-8 locale for measuring and skips where there is none. A separate test passes a null locale
// and checks the plain counting used then.
struct WrapCase : TestSupport::NamedCase {
    std::string piece;  // repeated
    std::size_t times;
    std::size_t columns;  // of one piece
};

class TextColumnsWrap : public ::testing::TestWithParam<WrapCase> {
protected:
    void SetUp() override {
        locale_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (locale_ == static_cast<locale_t>(0)) {
            GTEST_SKIP() << "no C.UTF-8 locale";
        }
    }
    void TearDown() override {
        // TearDown runs even after SetUp has skipped, so the handle may still be null here.
        if (locale_ != static_cast<locale_t>(0)) {
            ::freelocale(locale_);
        }
    }
    locale_t locale_ = static_cast<locale_t>(0);
};

TEST_P(TextColumnsWrap, FillsEachLineToItsWidthAndCutsNoCharacter) {
    const WrapCase& c = GetParam();
    std::string text;
    for (std::size_t i = 0; i < c.times; ++i) {
        text += c.piece;
    }
    EXPECT_EQ(TextColumns::columns(text, locale_), c.times * c.columns);
    const std::string out = TextColumns::wrapped(text, "   ", 79, "   ", locale_);
    std::istringstream lines(out);
    std::string joined;
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // Stops the test before substr(3), which throws on a line shorter than three bytes.
        ASSERT_TRUE(line.starts_with("   ")) << line;
        const std::string body = line.substr(3);
        const std::size_t columns = TextColumns::columns(body, locale_);
        EXPECT_LE(columns, 76u) << line;
        // Whole pieces on every line, as many as fit.
        EXPECT_EQ(body.size() % c.piece.size(), 0u) << line;
        // Exempts the last line, which may be short; `joined` does not yet include this body.
        if (joined.size() + body.size() < text.size()) {
            EXPECT_GT(columns + c.columns, 76u) << line;
        }
        joined += body;
    }
    EXPECT_EQ(joined, text);
    // Rounds up: 50 wide pieces take 100 columns, and (100 + 75) / 76 gives 2 lines. This holds
    // because one or two columns divide 76 evenly.
    EXPECT_EQ(count, (c.times * c.columns + 75) / 76);
}

INSTANTIATE_TEST_SUITE_P(Pieces, TextColumnsWrap,
                         ::testing::Values(WrapCase{"Euro", "\u20ac", 66 * 3, 1},
                                           WrapCase{"Wide", "\u6f22", 50, 2},
                                           WrapCase{"Marked", "e\u0301", 100, 1},
                                           WrapCase{"Ascii", "x", 200, 1},
                                           WrapCase{"FourBytes", "\U0001F600", 45, 2}),
                         TestSupport::caseName);

TEST(TextColumns, CountsACharacterAColumnWithoutALocale) {
    EXPECT_EQ(TextColumns::columns("\u6f22\u20ac", static_cast<locale_t>(0)), 2u);
    EXPECT_EQ(TextColumns::wrapped("", "  ", 10, "  ", static_cast<locale_t>(0)), "");
    // The fourth argument starts the first line, the second the later ones. "> ab cd" fills all 7
    // columns, so "ef" moves down.
    EXPECT_EQ(TextColumns::wrapped("ab cd ef", "  ", 7, "> ", static_cast<locale_t>(0)),
              "> ab cd\n  ef\n");
}

}  // namespace
