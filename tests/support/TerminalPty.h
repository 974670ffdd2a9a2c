// A pseudo-terminal for the terminal display and keyboard tests: the program's side (the slave)
// and the side a terminal emulator would hold (the master), with bounded reads of what the
// program sent.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace TestSupport {

class Pty {
public:
    explicit Pty(unsigned short rows = 25, unsigned short columns = 80) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        }
        resize(rows, columns);
    }
    ~Pty() {
        if (slave >= 0) {
            ::close(slave);
        }
        if (master >= 0) {
            ::close(master);
        }
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return master >= 0 && slave >= 0; }

    void resize(unsigned short rows, unsigned short columns) {
        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        ::ioctl(master, TIOCSWINSZ, &size);
    }

    // Everything the program side sent, until it has been quiet for `quietMilliseconds`.
    std::string drain(int quietMilliseconds = 50) {
        std::string out;
        for (int rounds = 0; rounds < 1000; ++rounds) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, quietMilliseconds) <= 0 || (p.revents & POLLIN) == 0) {
                break;
            }
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Keys typed at the terminal.
    void type(const std::string& keys) {
        if (::write(master, keys.data(), keys.size()) < 0) {
            return;
        }
    }

    termios modes() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }

    int master = -1;
    int slave = -1;
};

inline bool sameModes(const termios& a, const termios& b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
        a.c_lflag != b.c_lflag) {
        return false;
    }
    for (int i = 0; i < NCCS; ++i) {
        if (a.c_cc[i] != b.c_cc[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace TestSupport
