// Placeholder console: the real one draws on the display and writes redirected output.
#include "console/Console.h"

#include "console/Format.h"

namespace Console {

void setScreenMode(std::span<const Argument>) {}
void setScreenMode(int) {}
void setColor(std::span<const Argument>) {}
void setColor(int) {}
void locate(std::span<const Argument>) {}
void locate(int, int) {}
void printText(std::string_view, PrintEnd) {}
void printSingle(Single, PrintEnd) {}
void noteLineEnd() {}
void startHook() {}
void endHook() {}
bool screenUsed() { return false; }
bool outputRedirected() { return false; }
std::uint8_t drawColour() { return 15; }

}  // namespace Console
