// Test program: the real start-up and main flow with a scripted time of day and no keyboard, so a
// test can choose both clock readings of a run. Usage: velkra_clocktest HH:MM:SS.cc HH:MM:SS.cc
#include <cstdio>

#include "bench/BenchmarkDriver.h"
#include "bench/LinuxDevices.h"
#include "bench/Program.h"
#include "platform/Platform.h"
#include "runtime/Startup.h"
#include "support/ScriptedClock.h"

namespace {

// No controlling terminal: the final wait returns at once.
class AbsentKeyboard final : public Platform::Keyboard {
public:
    bool present() override { return false; }
    std::size_t pendingBytes() override { return 0; }
    bool waitForMoreThan(std::size_t, int) override { return false; }
    void discardPending() override {}
    void readKey() override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velkra_clocktest HH:MM:SS.cc HH:MM:SS.cc\n");
        return 2;
    }
    static TestSupport::ScriptedClock clock(
        {TestSupport::ScriptedClock::parse(argv[1]), TestSupport::ScriptedClock::parse(argv[2])});
    static AbsentKeyboard keyboard;
    Platform::installLinuxDevices();
    Platform::Devices devices = Platform::devices();
    devices.clock = &clock;
    devices.keyboard = &keyboard;
    Platform::install(devices);
    Runtime::startProgram(&BenchmarkDriver::run, Program::standardStartupSteps());
}
