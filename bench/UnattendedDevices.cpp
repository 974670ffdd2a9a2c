// Unattended devices. The hold on the terminal is replaced by the signal handling alone: the
// handlers that run the restore stack before the signal ends the process, for the interrupt too,
// which an unattended run does not ignore.
#include "bench/UnattendedDevices.h"

#include <unistd.h>

#include <optional>

#include "display/GridVideo.h"
#include "platform/LinuxClock.h"
#include "platform/LinuxProcess.h"
#include "platform/Platform.h"
#include "platform/RestoreStack.h"
#include "platform/Signals.h"
#include "platform/TerminalControl.h"

namespace Platform {

namespace {

class UnattendedTerminalControl final : public TerminalControl {
public:
    void takeForRun() override {
        Signals::installFatalHandlers();
        Signals::interruptEndsTheProcess();
    }
    void giveBack() override { RestoreStack::runAll(); }
};

}  // namespace

void installUnattendedLinuxDevices(UnattendedProcess::Output output,
                                   std::string_view rewrittenPrefix) {
    static LinuxClock clock;
    static LinuxProcess linuxProcess;
    static std::optional<UnattendedProcess> process;
    static GridVideo unseen;
    static UnattendedTerminalControl terminalControl;

    process.emplace(linuxProcess, output, ::isatty(STDOUT_FILENO) == 1, rewrittenPrefix);

    Devices d;
    d.video = &unseen;
    d.clock = &clock;
    d.process = &*process;
    d.terminal = &terminalControl;
    install(d);
}

}  // namespace Platform
