// Saving, setting and restoring the controlling terminal's modes. The restore uses TCSANOW: keys
// typed during the run stay in the input queue and reach whatever reads the terminal next.
#include "platform/TerminalModes.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/RestoreStack.h"

namespace Platform::TerminalModes {

namespace {

int ttyDescriptor = -2;  // -2: not opened yet
termios foundModes{};
termios programModes{};

void putBack() { tcsetattr(ttyDescriptor, TCSANOW, &foundModes); }
void takeAgain() { tcsetattr(ttyDescriptor, TCSANOW, &programModes); }

}  // namespace

termios runMode(const termios& found) {
    termios modes = found;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

int controllingTerminal() {
    if (ttyDescriptor == -2) {
        ttyDescriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return ttyDescriptor;
}

bool readOneByte(int fd) {
    termios found{};
    const bool haveModes = tcgetattr(fd, &found) == 0;
    if (haveModes) {
        termios single = found;
        single.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
        single.c_cc[VMIN] = 1;
        single.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &single);
    }
    unsigned char byte = 0;
    ssize_t n = 0;
    while ((n = read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (haveModes) {
        tcsetattr(fd, TCSANOW, &found);
    }
    return n == 1;
}

bool enterRunMode() {
    const int fd = controllingTerminal();
    if (fd < 0 || tcgetattr(fd, &foundModes) != 0) {
        return false;
    }
    programModes = runMode(foundModes);
    if (tcsetattr(fd, TCSANOW, &programModes) != 0) {
        return false;
    }
    RestoreStack::push({&putBack, &putBack, &takeAgain});
    return true;
}

}  // namespace Platform::TerminalModes
