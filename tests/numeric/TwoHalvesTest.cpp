// The reference model's 128-bit integer of two 64-bit halves, which 32-bit hosts use in place of
// unsigned __int128: held against the compiler's type where there is one, and against the division
// identity everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "numeric/reference/TwoHalves.h"

namespace {

using Numeric::Reference::detail::TwoHalves;

// Random values of every width from 1 to 128 bits (the leading 1 at bit width - 1, so never zero),
// so that short divisors, carries between the halves and shifts across them all come up.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : engine_(seed) {}

    TwoHalves next() {
        const int width = static_cast<int>(engine_() % 128) + 1;
        const TwoHalves full{engine_(), engine_()};
        return full >> (128 - width) | TwoHalves{1} << (width - 1);
    }
    int shift() { return static_cast<int>(engine_() % 128); }

private:
    std::mt19937_64 engine_;
};

TEST(TwoHalves, DivisionLeavesDividendEqualToQuotientTimesDivisorPlusRemainder) {
    Draw draw(0x2B1u);
    for (int i = 0; i < 100'000; ++i) {
        const TwoHalves dividend = draw.next();
        const TwoHalves divisor = draw.next();
        const TwoHalves quotient = dividend / divisor;
        const TwoHalves remainder = dividend % divisor;
        ASSERT_TRUE(remainder < divisor) << i;
        ASSERT_TRUE(quotient * divisor + remainder == dividend) << i;
    }
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Native;

Native native(TwoHalves x) { return Native{x.high()} << 64 | x.low(); }

// Compares two values by their halves, so a failure prints both.
void expectSame(TwoHalves mine, Native expected, const char* what, int i) {
    EXPECT_EQ(mine.high(), static_cast<std::uint64_t>(expected >> 64)) << what << " #" << i;
    EXPECT_EQ(mine.low(), static_cast<std::uint64_t>(expected)) << what << " #" << i;
}

TEST(TwoHalves, AgreesWithTheCompilersInteger) {
    Draw draw(0x2B2u);
    for (int i = 0; i < 100'000; ++i) {
        const TwoHalves a = draw.next();
        const TwoHalves b = draw.next();
        const int count = draw.shift();
        const Native na = native(a);
        const Native nb = native(b);
        expectSame(a * b, na * nb, "a * b", i);
        expectSame(a / b, na / nb, "a / b", i);
        expectSame(a % b, na % nb, "a % b", i);
        expectSame(a + b, na + nb, "a + b", i);
        expectSame(a - b, na - nb, "a - b", i);
        expectSame(a << count, na << count, "a << count", i);
        expectSame(a >> count, na >> count, "a >> count", i);
        expectSame(a & b, na & nb, "a & b", i);
        expectSame(a | b, na | nb, "a | b", i);
        EXPECT_EQ(a < b, na < nb) << i;
        EXPECT_EQ(a == b, na == nb) << i;
        if (HasFailure()) {
            return;
        }
    }
}
#endif

}  // namespace
