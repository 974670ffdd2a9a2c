// The devices the services reach the outside world through. The program installs the Linux
// adapters at start; a test installs fakes, so every service runs headless.
#pragma once

#include "platform/Keyboard.h"
#include "platform/Process.h"
#include "platform/TimeSource.h"
#include "platform/Video.h"

namespace Platform {

class Ticker;
class TerminalControl;

struct Devices {
    VideoDevice* video = nullptr;
    Keyboard* keyboard = nullptr;
    TimeSource* clock = nullptr;
    Process* process = nullptr;
    Ticker* ticker = nullptr;
    // Absent in tests: the break handling then changes nothing outside the process.
    TerminalControl* terminal = nullptr;
};

// Installs the devices; returns the previous set (so a test can put it back).
Devices install(const Devices& devices);
const Devices& devices();

inline VideoDevice& video() { return *devices().video; }
inline Keyboard& keyboard() { return *devices().keyboard; }
inline TimeSource& clock() { return *devices().clock; }
inline Process& process() { return *devices().process; }
inline Ticker& ticker() { return *devices().ticker; }

}  // namespace Platform
