// Keys watched on the controlling terminal, whatever standard input and output are.
#pragma once

#include "platform/Keyboard.h"

namespace Platform {

class LinuxKeyboard final : public Keyboard {
public:
    // Watches the controlling terminal (/dev/tty); absent when the process has none.
    LinuxKeyboard();
    // Watches the given terminal descriptor (tests: a pseudo-terminal). Not owned.
    explicit LinuxKeyboard(int terminalDescriptor);

    // False also once the terminal has hung up.
    bool present() override;
    std::size_t pendingBytes() override;
    // With no limit and an empty queue it sleeps until something happens.
    bool waitForMoreThan(std::size_t baseline, int timeoutMilliseconds) override;
    std::size_t makeRoomForKey() override;
    void discardPending() override;
    void readKey() override;

private:
    int fd_;
    bool hungUp_ = false;
};

}  // namespace Platform
