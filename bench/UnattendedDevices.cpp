// Unattended devices. The hold on the terminal is replaced by the signal handling alone: the
// handlers that run the restore stack before the signal ends the process, for the interrupt too,
// which an unattended run does not ignore.
#include "bench/UnattendedDevices.h"

#include <unistd.h>

#include <csignal>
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

// The interrupt ends the process as the terminating signals do: their handler, unless the process
// was started with the interrupt ignored (a background job) or the handler is not installed.
void interruptEndsTheProcess() {
    struct sigaction interrupt {};
    struct sigaction terminate {};
    if (sigaction(SIGINT, nullptr, &interrupt) != 0 || interrupt.sa_handler == SIG_IGN ||
        sigaction(SIGTERM, nullptr, &terminate) != 0 || terminate.sa_handler == SIG_IGN ||
        terminate.sa_handler == SIG_DFL) {
        return;
    }
    sigaction(SIGINT, &terminate, nullptr);
}

class UnattendedTerminalControl final : public TerminalControl {
public:
    void takeForRun() override {
        Signals::installFatalHandlers();
        interruptEndsTheProcess();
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
