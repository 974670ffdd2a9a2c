// The terminal's width from the kernel's record of the window size.
#include "platform/TerminalWidth.h"

#include <sys/ioctl.h>

namespace Platform {

std::size_t terminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

}  // namespace Platform
