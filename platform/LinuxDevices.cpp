// Placeholder device set: the clock only; the terminal, keyboard and process adapters land later.
#include "platform/LinuxDevices.h"

#include "platform/LinuxClock.h"
#include "platform/Platform.h"

namespace Platform {

void installLinuxDevices() {
    static LinuxClock clock;
    Devices d;
    d.clock = &clock;
    install(d);
}

}  // namespace Platform
