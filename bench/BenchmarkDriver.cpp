// The benchmark's main flow (its timed phase is bench/BenchmarkDriverFlow.h).
#include "bench/BenchmarkDriver.h"

#include <array>

#include "bench/BenchmarkDriverFlow.h"
#include "bench/ProgramState.h"
#include "console/Console.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "runtime/DynamicArray.h"
#include "runtime/KeyWait.h"
#include "runtime/ProgramEnd.h"

namespace BenchmarkDriver {

namespace {

using namespace detail;

using ProgramState::five;
using ProgramState::two;

constexpr const char* title = "Velkra";
constexpr const char* creditLine = "A floating-point benchmark by the Velkra developers";
constexpr const char* rightsLine =
    "Copyright (c) 2026 The Velkra developers. Released under the MIT licence.";

}  // namespace

// The percentage comes from passIndex halved, floored and divided by five. With 1000 passes it
// therefore moves in fifths, once every two passes: pass 7 gives 3.5, then 3, then 0.6, and pass
// 1000 gives 100. Each mark must come directly before its step, because the error report shows the
// site marked last.
void detail::progressLine() {
    Runtime::markCallSite(siteLocate);
    Console::locate(5, 1);
    Runtime::markCallSite(siteProgressText);
    Console::printText(progressPrefix, PrintEnd::none);
    Runtime::markCallSite(siteProgressHalf);
    Single progressValue = Numeric::divide(ProgramState::passIndex.get(), two.get());
    Runtime::markCallSite(siteProgressFloor);
    progressValue = Numeric::floor(progressValue);
    Runtime::markCallSite(siteProgressFifth);
    progressValue = Numeric::divide(progressValue, five.get());
    Runtime::markCallSite(siteProgressValue);
    Console::printSingle(progressValue, PrintEnd::none);
    Runtime::markCallSite(siteProgressEnd);
    // The two spaces wipe what a longer earlier value leaves on the row, as when 99.8 gives way to
    // 100.
    Console::printText("%  ", PrintEnd::lineEnd);
}

void timedPhase() {
    detail::timedPhase([](int) {});
}

void timedPhase(const PassWatch& watch) {
    // Capturing by reference is enough, since the passes finish before this call returns. An empty
    // watch is skipped because calling an empty std::function throws.
    detail::timedPhase([&watch](int) {
        if (watch) {
            watch();
        }
    });
}

void showBanner() {
    Runtime::markCallSite(siteSetScreenMode);
    Console::setScreenMode(9);
    Runtime::markCallSite(siteSetColourBanner);
    Console::setColor(4);
    Runtime::markCallSite(siteTitle);
    Console::printText(title, PrintEnd::lineEnd);
    Runtime::markCallSite(siteCredit);
    Console::printText(creditLine, PrintEnd::lineEnd);
    Runtime::markCallSite(siteRights);
    Console::printText(rightsLine, PrintEnd::lineEnd);
    Runtime::markCallSite(siteSetColourText);
    // Set last, after the banner's own colour, so that it stays in force for the progress and
    // result lines.
    Console::setColor(5);
}

void detail::beforeTimedPhase() {
    Runtime::markCallSite(siteDimension);
    const std::array<ArrayBounds, 1> bounds{ArrayBounds{1, 1000}};
    DynamicArray::dimension(ProgramState::fillArray, ArrayKind::far, 1, 4, bounds);
    showBanner();
}

void detail::afterTimedPhase() {
    Runtime::markCallSite(siteBlankLine);
    Console::printText("", PrintEnd::lineEnd);
    Runtime::markCallSite(siteResultText);
    Console::printText("Result: ", PrintEnd::none);
    Runtime::markCallSite(siteResultValue);
    Console::printSingle(ProgramState::elapsedSeconds.get(), PrintEnd::lineEnd);

    Runtime::markCallSite(siteWaitForKey);
    Runtime::sleep(0);  // a key, with no time limit
    Runtime::markCallSite(siteEnd);
    Runtime::endProgram();
}

// The order matters: the middle step sets elapsedSeconds, which the last one prints. The last step
// ends the program, which keeps the [[noreturn]] promise.
void run() {
    beforeTimedPhase();
    timedPhase();
    afterTimedPhase();
}

}  // namespace BenchmarkDriver
