// The Linux device set. The screen is the terminal on standard output; with standard output
// redirected, the controlling terminal (it shows the program's blank screen while the text goes to
// the file); with no terminal at all, the headless grid. Keys are always watched on the
// controlling terminal.
#include "platform/LinuxDevices.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/GridVideo.h"
#include "platform/LinuxClock.h"
#include "platform/LinuxKeyboard.h"
#include "platform/LinuxProcess.h"
#include "platform/LinuxTicker.h"
#include "platform/Platform.h"
#include "platform/TerminalModes.h"
#include "platform/TerminalVideo.h"

namespace Platform {

void installLinuxDevices() {
    static LinuxClock clock;
    static LinuxTicker ticker;
    static LinuxKeyboard keyboard;
    static LinuxProcess process;
    static GridVideo headless;
    static std::optional<TerminalVideo> terminal;

    VideoDevice* video = &headless;
    const int screenFd = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : TerminalModes::controllingTerminal();
    if (screenFd >= 0) {
        if (!terminal) {
            terminal.emplace(screenFd, std::getenv("TERM"));
        }
        video = &*terminal;
    }

    Devices d;
    d.video = video;
    d.keyboard = &keyboard;
    d.clock = &clock;
    d.process = &process;
    d.ticker = &ticker;
    install(d);
}

}  // namespace Platform
