// The Linux device set of an unattended run: the clock, the process seen through
// UnattendedProcess, a display nobody sees, and no keyboard, ticker or hold on the terminal. The
// terminal's modes and screen stay as they are; the break key and the other signals that end a
// process keep doing so, after the restore stack has run (which removes an unfinished results file).
// Like the interactive set (LinuxDevices.h), it is put together where the program is.
#pragma once

#include <string_view>

#include "platform/UnattendedProcess.h"

namespace Platform {

void installUnattendedLinuxDevices(UnattendedProcess::Output output,
                                   std::string_view rewrittenPrefix);

}  // namespace Platform
