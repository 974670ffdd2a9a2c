// Handlers first and the terminal's modes last, so the undo gives the terminal back before the
// handlers that protect it go.
#include "platform/LinuxTerminalControl.h"

#include "platform/RestoreStack.h"
#include "platform/Signals.h"
#include "platform/TerminalModes.h"

namespace Platform {

void LinuxTerminalControl::takeForRun() {
    Signals::installFatalHandlers();
    Signals::ignoreInterrupt();
    Signals::installJobControl();
    Signals::installResizeWatch();
    TerminalModes::enterRunMode();
}

void LinuxTerminalControl::giveBack() { RestoreStack::runAll(); }

}  // namespace Platform
