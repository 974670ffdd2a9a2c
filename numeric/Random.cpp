// Placeholder generator; the real one lands with the math library.
#include "numeric/Random.h"

namespace Numeric {

RandomState& randomState() {
    static RandomState state;
    return state;
}

Single random(Single) { return Single{0}; }

}  // namespace Numeric
