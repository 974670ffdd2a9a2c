// The tests' snapshot and reset of the console's state.
#include "console/ConsoleTesting.h"

#include "console/ConsoleInternal.h"

namespace Console {

State state() { return detail::console(); }

void resetForTest() { detail::console() = detail::initialState(); }

}  // namespace Console
