// The terminal control on Linux: signal handlers, the controlling terminal's run mode and the
// restore stack that undoes both (and the screen).
#pragma once

#include "platform/TerminalControl.h"

namespace Platform {

class LinuxTerminalControl final : public TerminalControl {
public:
    void takeForRun() override;
    void giveBack() override;
};

}  // namespace Platform
