// The program as a benchmark of its workload starts it: the console on a grid in memory, standard
// output the console and swallowing what is written to it, screen mode 9 and colour 5, the way the
// timed phase finds them.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "bench/ProgramState.h"
#include "console/Console.h"
#include "display/GridVideo.h"
#include "platform/LinuxClock.h"
#include "platform/Platform.h"

namespace QuietStart {

class QuietProcess final : public Platform::Process {
public:
    bool standardInputIsConsole() override { return true; }
    bool standardOutputIsConsole() override { return true; }
    bool writeOutput(const char*, std::size_t) override { return true; }
    bool flushOutput() override { return true; }
    void writeError(const char*, std::size_t) override {}
    [[noreturn]] void exit(int status) override { std::exit(status); }
};

inline Platform::GridVideo grid;
inline Platform::LinuxClock clock;
inline QuietProcess process;

inline void startVelkra() {
    Platform::install(Platform::Devices{.video = &grid, .clock = &clock, .process = &process});
    ProgramState::enterStartingState();
    Console::startHook();
    Console::setScreenMode(9);
    Console::setColor(5);
}

}  // namespace QuietStart
