// Placeholder key wait: returns at once.
#include "runtime/KeyWait.h"

namespace Runtime {

void sleep(std::int32_t) {}
void installBreakHandling() {}
void installKeyboardHook() {}
void removeKeyHooks() {}
void restoreBreakHandling() {}

}  // namespace Runtime
