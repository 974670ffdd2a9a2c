// write(2) until every byte is out, poll(2) while a non-blocking descriptor is full.
#include "platform/WriteLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

bool writeLoop(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written > 0) {
            const auto done = static_cast<std::size_t>(written);
            bytes += done;
            count -= done;
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor inherited in non-blocking mode: wait until it takes bytes again.
            pollfd waitFor{fd, POLLOUT, 0};
            if (::poll(&waitFor, 1, -1) < 0 && errno != EINTR) {
                return false;
            }
            continue;
        }
        if (written == 0) {
            errno = EIO;
        }
        return false;
    }
    return true;
}

}  // namespace Platform
