// The tests' access to the generator's state.
#include "numeric/RandomTesting.h"

#include "numeric/RandomInternal.h"

namespace Numeric {

RandomState& randomState() { return detail::randomState; }

}  // namespace Numeric
