// Chooses and installs the Linux adapters: the terminal display (or the headless grid when there
// is no terminal), the keyboard watch, the clock, the tick source and the process. It puts the
// display's renderer beside the platform's adapters, so it lives where the program is put
// together; the name stays in Platform::, the namespace of the devices it installs.
#pragma once

namespace Platform {

void installLinuxDevices();

}  // namespace Platform
