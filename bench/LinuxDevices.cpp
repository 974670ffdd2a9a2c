// The Linux device set. The screen is the terminal on standard output, however it was opened; with
// standard output redirected to a file or a device, the controlling terminal (it shows the
// program's blank screen while the text goes to the file). With standard output a pipe or a
// socket, the reader may be printing the text on this very terminal, so the screen is not taken at
// all: the headless grid, as with no terminal at all. Keys are always watched on the controlling
// terminal.
#include "bench/LinuxDevices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "display/GridVideo.h"
#include "display/TerminalVideo.h"
#include "platform/LinuxClock.h"
#include "platform/LinuxKeyboard.h"
#include "platform/LinuxProcess.h"
#include "platform/LinuxTerminalControl.h"
#include "platform/LinuxTicker.h"
#include "platform/Platform.h"
#include "platform/TerminalModes.h"

namespace Platform {

void installLinuxDevices() {
    static LinuxClock clock;
    static LinuxTicker ticker;
    static LinuxKeyboard keyboard;
    static LinuxProcess process;
    static LinuxTerminalControl terminalControl;
    static GridVideo headless;
    static std::optional<TerminalVideo> terminal;

    VideoDevice* video = &headless;
    struct stat output {};
    const bool toReader = ::fstat(STDOUT_FILENO, &output) == 0 &&
                          (S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode));
    const int screenFd = toReader                  ? -1
                         : ::isatty(STDOUT_FILENO) ? STDOUT_FILENO
                                                   : TerminalModes::controllingTerminal();
    if (screenFd >= 0) {
        if (!terminal) {
            terminal.emplace(screenFd, std::getenv("TERM"), std::getenv("COLORTERM"));
        }
        video = &*terminal;
    }

    Devices d;
    d.video = video;
    d.keyboard = &keyboard;
    d.clock = &clock;
    d.process = &process;
    d.ticker = &ticker;
    d.terminal = &terminalControl;
    install(d);
}

}  // namespace Platform
