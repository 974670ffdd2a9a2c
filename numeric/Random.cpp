// Numeric::random: a 24-bit linear congruential generator, scaled to [0, 1) by a strict division.
#include "numeric/Random.h"

#include "numeric/Arithmetic.h"
#include "numeric/RandomInternal.h"

namespace Numeric {

namespace {

constexpr std::uint32_t stateMask = 0xFF'FFFFu;
constexpr std::uint32_t multiplier = 0xFD43FDu;  // 16598013
constexpr std::uint32_t increment = 0xC39EC3u;  // 12820163
constexpr Single twoTo24{0x4B800000u};  // 16777216.0

RandomState& state = detail::randomState;

std::uint32_t advance(std::uint32_t value) { return (value * multiplier + increment) & stateMask; }

}  // namespace

namespace detail {

RandomState randomState;

}  // namespace detail

void resetRandom() { state = RandomState{}; }

RandomState currentRandomState() { return state; }

Single random(Single x) {
    Census::count(Census::Op::random);
    // The three cases are told apart by the upper 16 bits of the pattern.
    const std::uint32_t upper = x.bits >> 16;
    if ((upper & 0x8000u) != 0) {
        // Reseed: the low 24 bits of the pattern plus its top byte, carry out of bit 23 dropped.
        const std::uint32_t reseeded = ((x.bits & stateMask) + (x.bits >> 24)) & stateMask;
        state.value = advance(reseeded);
    } else if (upper != 0) {
        state.value = advance(state.value);
    }
    return divide(singleFromInteger(static_cast<std::int32_t>(state.value)), twoTo24);
}

}  // namespace Numeric
