// The installed device set.
#include "platform/Platform.h"

namespace Platform {

namespace {
Devices installed;
}

Devices install(const Devices& devices) {
    const Devices previous = installed;
    installed = devices;
    return previous;
}

const Devices& devices() { return installed; }

}  // namespace Platform
