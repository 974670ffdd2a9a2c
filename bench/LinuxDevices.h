// Chooses and installs the Linux adapters: the terminal display (or the headless grid when there
// is no terminal), the keyboard watch, the clock, the tick source and the process.
#pragma once

namespace Platform {

void installLinuxDevices();

}  // namespace Platform
