// The terminal that shows the program's screen, compared by device: /dev/tty, the standard handles
// and a terminal opened by name may all be the same terminal.
#include "platform/ProgramScreen.h"

#include <sys/ioctl.h>
#include <sys/stat.h>

#include <csignal>
#include <optional>

namespace Platform {

namespace {

int shownDescriptor = -1;
volatile std::sig_atomic_t screenShown = 0;

// The terminal device a descriptor is open on. /dev/tty names whichever terminal controls the
// process, so the kernel is asked for the device behind it.
std::optional<dev_t> terminalDevice(int fd) {
    unsigned int device = 0;
    if (::ioctl(fd, TIOCGDEV, &device) == 0) {
        return static_cast<dev_t>(device);
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode)) {
        return status.st_rdev;
    }
    return std::nullopt;
}

}  // namespace

void programScreenShown(int fd) {
    shownDescriptor = fd;
    screenShown = 1;
}

void programScreenGivenBack() { screenShown = 0; }

bool programScreenShownOn(int fd) {
    if (screenShown == 0) {
        return false;
    }
    const std::optional<dev_t> shown = terminalDevice(shownDescriptor);
    return shown.has_value() && terminalDevice(fd) == shown;
}

}  // namespace Platform
