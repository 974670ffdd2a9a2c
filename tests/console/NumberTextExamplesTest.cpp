// formatSingle on hand-picked values: the printed forms the program is known to show, the rounding
// and notation boundaries, zeros and subnormal patterns, and every progress percentage.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "console/NumberText.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "numeric/testing/NamedCase.h"

namespace {

struct Example {
    std::uint32_t bits;
    const char* text;
    const char* note;
};

constexpr std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// Each float literal is the Single nearest to the number written.
constexpr Example examples[] = {
    {bitsOf(0.0f), " 0", "first progress value"},
    {0x8000'0000u, " 0", "negative zero prints without a sign"},
    {0x0000'0001u, " 0", "smallest subnormal pattern widens to +0"},
    {0x807F'FFFFu, " 0", "negative subnormal pattern widens to +0, no sign"},
    {0x0040'0000u, " 0", "subnormal pattern"},
    {bitsOf(0.2f), " .2", "Single 0.200000003"},
    {bitsOf(1.0f), " 1", ""},
    {bitsOf(1.2f), " 1.2", "Single 1.20000005"},
    {bitsOf(33.4f), " 33.4", "Single 33.4000015"},
    {bitsOf(99.8f), " 99.8", "Single 99.8000031"},
    {bitsOf(100.0f), " 100", "last progress value"},
    {bitsOf(12.3456f), " 12.3456", "Single 12.3456001"},
    {bitsOf(0.05f), " .05", ""},
    {bitsOf(0.5f), " .5", "no zero before the point"},
    {bitsOf(86399.99f), " 86399.99", "Single 86399.9921875"},
    {bitsOf(-12.3456f), "-12.3456", ""},
    {bitsOf(-0.5f), "-.5", ""},
    {bitsOf(1.0f / 3.0f), " .3333333", ""},
    {bitsOf(2.0f / 3.0f), " .6666667", "8th digit 8 rounds up"},
    {bitsOf(1234.5678f), " 1234.568", "Single 1234.56775"},
    {bitsOf(12.33984375f), " 12.33984", "exact, 10 digits; 8th digit 3"},
    {bitsOf(1048576.5f), " 1048577", "exact tie at the 8th digit rounds away from zero"},
    {bitsOf(-1048576.5f), "-1048577", "negative tie rounds away from zero"},
    {bitsOf(1299999.75f), " 1300000", "carry through the nines, zeros filled in"},
    {bitsOf(1234567.0f), " 1234567", "7 digits before the point"},
    {bitsOf(9999999.0f), " 9999999", "largest 7-digit whole number stays fixed"},
    {bitsOf(12345678.0f), " 1.234568E+07", "8 digits before the point"},
    {bitsOf(10000000.0f), " 1E+07", "single digit: no point"},
    {bitsOf(99999999.0f), " 1E+08", "Single 100000000"},
    {bitsOf(0.0000001f), " .0000001", "last digit 7 places after the point"},
    {bitsOf(0.00000012f), " 1.2E-07", "last digit 8 places after the point"},
    {bitsOf(0.012345f), " .012345", ""},
    {bitsOf(0.001234567f), " 1.234567E-03", ""},
    {bitsOf(0.00000001f), " 1E-08", ""},
    {bitsOf(0.0099999998f), " .01", "Single 0.00999999978; all seven digits carry"},
    {bitsOf(0.009999999f), " 9.999999E-03", "Single 0.00999999885"},
    {bitsOf(7.0000005f), " 7", "Single 7.00000048: no trailing point or zeros"},
    {0x7F7F'FFFFu, " 3.402823E+38", "largest Single"},
    {0xFF7F'FFFFu, "-3.402823E+38", "longest text: 13 characters"},
    {0x0080'0000u, " 1.175494E-38", "smallest normal Single"},
    {0x8080'0000u, "-1.175494E-38", ""},
};

// The example as a failure and the test list show it: its pattern and the text it must print.
void PrintTo(const Example& e, std::ostream* out) {
    char bits[9];
    std::snprintf(bits, sizeof bits, "%08X", static_cast<unsigned>(e.bits));
    *out << bits << " -> \"" << e.text << "\"";
}

// "1p2_3F99999A" for " 1.2", "minus1p175494Eminus38_80800000" for "-1.175494E-38": the text spelt
// in letters and digits, then the pattern, which tells apart the texts that several patterns share.
std::string exampleName(const ::testing::TestParamInfo<Example>& info) {
    std::string name;
    for (const char c : std::string(info.param.text)) {
        switch (c) {
        case ' ':
            break;
        case '.':
            name += 'p';
            break;
        case '-':
            name += "minus";
            break;
        case '+':
            break;
        default:
            name += c;
            break;
        }
    }
    char bits[10];
    std::snprintf(bits, sizeof bits, "_%08X", static_cast<unsigned>(info.param.bits));
    return name + bits;
}

class FormatExample : public ::testing::TestWithParam<Example> {};

TEST_P(FormatExample, PrintsExpectedText) {
    const Example& e = GetParam();
    EXPECT_EQ(formatSingle(Single{e.bits}), e.text)
        << std::hex << "bits " << e.bits << " (" << e.note << ")";
}

INSTANTIATE_TEST_SUITE_P(Table, FormatExample, ::testing::ValuesIn(examples), exampleName);

// The driver prints floor(pass / 2) / 5 for pass = 0 .. 1000, three Single operations. Each of the
// 501 values k / 5 must print as its exact decimal: .2, .4, ..., 99.8, 100.
TEST(FormatProgress, EveryProgressValuePrintsItsDecimal) {
    const Single two = Numeric::singleFromInteger(2);
    const Single five = Numeric::singleFromInteger(5);
    for (int pass = 0; pass <= 1000; ++pass) {
        const Single half = Numeric::divide(Numeric::singleFromInteger(pass), two);
        const Single progress = Numeric::divide(Numeric::floor(half), five);

        const int tenths = (pass / 2) * 2;  // k / 5 = 2k / 10
        std::string expected = " ";
        if (tenths >= 10) {
            expected += std::to_string(tenths / 10);
        }
        if (tenths % 10 != 0) {
            expected += '.';
            expected += static_cast<char>('0' + tenths % 10);
        }
        if (tenths == 0) {
            expected = " 0";
        }
        EXPECT_EQ(formatSingle(progress), expected) << "pass " << pass;
    }
}

}  // namespace
