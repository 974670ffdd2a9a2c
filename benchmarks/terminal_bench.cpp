// The cost of one progress update on a pseudo-terminal: the console's four calls of a pass
// (locate row 5, "Progress: ", the value, "%  " and a line end) drawn through the terminal
// display, against the least a program can do to show the same change, measured in the same run.
//
// The baseline is kept honest: per update it formats the value with snprintf and, when the text
// differs from what the screen shows, writes the cursor address and the new text in one write(2)
// to the same pseudo-terminal, colours already set, and nothing else. Both sides write to a terminal whose other end a thread reads as fast as it can,
// so neither waits on a full output queue. Both go through the same progress values as a run, in
// order (each value comes twice, as a run's floor(pass / 2) / 5 does).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RatioReport.h"
#include "console/Console.h"
#include "display/TerminalVideo.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "platform/LinuxProcess.h"
#include "platform/Platform.h"

namespace {

// A pseudo-terminal of 80 x 25 whose terminal side is read away by a thread.
class DrainedTerminal {
public:
    DrainedTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            return;
        }
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ::ioctl(master_, TIOCSWINSZ, &size);
        reader_ = std::thread([this] {
            char buffer[65536];
            while (!stop_.load(std::memory_order_relaxed)) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0) {
                    const ssize_t n = ::read(master_, buffer, sizeof buffer);
                    if (n > 0) {
                        bytes_.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
                    } else if (n == 0) {
                        break;
                    }
                }
            }
        });
    }
    ~DrainedTerminal() {
        stop_.store(true);
        if (reader_.joinable()) {
            reader_.join();
        }
        if (slave_ >= 0) {
            ::close(slave_);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
    }

    int slave() const { return slave_; }
    std::uint64_t bytes() const { return bytes_.load(); }

private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> bytes_{0};
    std::thread reader_;
};

// The 1000 progress values of a run: floor(pass / 2) / 5 in the strict model.
std::vector<Single> progressValues() {
    std::vector<Single> values;
    const Single two{0x40000000};
    const Single five{0x40A00000};
    const Single one{0x3F800000};
    Single pass = one;
    for (int i = 0; i < 1000; ++i) {
        values.push_back(Numeric::divide(Numeric::floor(Numeric::divide(pass, two)), five));
        pass = Numeric::add(pass, one);
    }
    return values;
}

void consoleUpdate(benchmark::State& state) {
    DrainedTerminal terminal;
    if (terminal.slave() < 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    static std::unique_ptr<Platform::TerminalVideo> video;
    static std::unique_ptr<Platform::LinuxProcess> process;
    video = std::make_unique<Platform::TerminalVideo>(terminal.slave(), "xterm-256color");
    process = std::make_unique<Platform::LinuxProcess>(terminal.slave(), terminal.slave(), 2);
    Platform::Devices devices;
    devices.video = video.get();
    devices.process = process.get();
    const Platform::Devices previous = Platform::install(devices);
    Console::startHook();
    Console::setScreenMode(9);
    Console::setColor(5);

    const std::vector<Single> values = progressValues();
    std::size_t next = 0;
    const std::uint64_t before = terminal.bytes();
    for (auto _ : state) {
        Console::locate(5, 1);
        Console::printText("Progress: ", PrintEnd::none);
        Console::printSingle(values[next], PrintEnd::none);
        Console::printText("%  ", PrintEnd::lineEnd);
        next = next + 1 == values.size() ? 0 : next + 1;
    }
    state.counters["bytes/update"] = benchmark::Counter(
        static_cast<double>(terminal.bytes() - before) / static_cast<double>(state.iterations()));

    Console::endHook();
    video.reset();
    process.reset();
    Platform::install(previous);
}

void minimalEscapes(benchmark::State& state) {
    DrainedTerminal terminal;
    if (terminal.slave() < 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    termios raw{};
    ::tcgetattr(terminal.slave(), &raw);
    cfmakeraw(&raw);
    ::tcsetattr(terminal.slave(), TCSANOW, &raw);
    std::vector<float> values;
    for (const Single value : progressValues()) {
        values.push_back(std::bit_cast<float>(value.bits));
    }
    std::size_t next = 0;
    char line[64];
    char previous[64] = "";
    const std::uint64_t before = terminal.bytes();
    for (auto _ : state) {
        // Cursor to row 5 column 11, the value, the end of the line's old text overwritten; a
        // value the screen already shows is not sent again.
        const int length = std::snprintf(line, sizeof line, "\x1b[5;11H%g %%  ",
                                         static_cast<double>(values[next]));
        if (std::strcmp(line, previous) != 0) {
            if (::write(terminal.slave(), line, static_cast<std::size_t>(length)) != length) {
                state.SkipWithError("write failed");
                break;
            }
            std::memcpy(previous, line, static_cast<std::size_t>(length) + 1);
        }
        next = next + 1 == values.size() ? 0 : next + 1;
    }
    state.counters["bytes/update"] = benchmark::Counter(
        static_cast<double>(terminal.bytes() - before) / static_cast<double>(state.iterations()));
}

// A progress update in the program's time budget: at most 8 µs.
constexpr RatioReport::Pairing pairings[] = {
    {"progress update on a pty", "Escapes/ProgressUpdate", "Console/ProgressUpdate", 0.0, 8000.0},
};

}  // namespace

BENCHMARK(minimalEscapes)->Name("Escapes/ProgressUpdate")->MinTime(0.2)->UseRealTime();
BENCHMARK(consoleUpdate)->Name("Console/ProgressUpdate")->MinTime(0.2)->UseRealTime();

int main(int argc, char** argv) { return RatioReport::main(argc, argv, pairings); }
