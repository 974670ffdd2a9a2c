// The pseudo-random generator: a 24-bit linear congruential state, results in [0, 1).
#pragma once

#include <cstdint>

#include "numeric/Types.h"

// The whole state of the generator; the top 8 bits are always zero.
struct RandomState {
    std::uint32_t value = 0x050000;
};

namespace Numeric {

// Positive x advances the state; zero repeats the last result; negative x reseeds from its bits,
// then advances. The result is state / 2^24.
Single random(Single x);

// Puts the generator back in its initial state, as the program starts with it.
void resetRandom();

// The generator's state as it stands, for a digest of the program's state.
RandomState currentRandomState();

}  // namespace Numeric
