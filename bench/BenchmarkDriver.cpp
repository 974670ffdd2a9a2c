// The benchmark's main flow.
#include "bench/BenchmarkDriver.h"

#include <array>
#include <cstdint>

#include "bench/BenchmarkDriverTesting.h"
#include "bench/ProgramState.h"
#include "bench/WorkloadKernel.h"
#include "console/Console.h"
#include "numeric/Arithmetic.h"
#include "numeric/Math.h"
#include "runtime/Clock.h"
#include "runtime/DynamicArray.h"
#include "runtime/KeyWait.h"
#include "runtime/ProgramEnd.h"

namespace BenchmarkDriver {

namespace {

using Numeric::Ordering;

using ProgramState::five;
using ProgramState::one;
using ProgramState::passCount;
using ProgramState::secondsPerDay;
using ProgramState::stepsPerPass;
using ProgramState::two;

constexpr const char* title = "Velkra";
constexpr const char* creditLine = "A floating-point benchmark by the Velkra developers";
constexpr const char* rightsLine =
    "Copyright (c) 2026 The Velkra developers. Released under the MIT licence.";

// Call sites of the main flow, as the error report's location shows them.
enum CallSite : std::uint16_t {
    siteDimension = 0x0010,
    siteSetScreenMode = 0x0020,
    siteSetColourBanner = 0x0030,
    siteTitle = 0x0040,
    siteCredit = 0x0050,
    siteRights = 0x0060,
    siteSetColourText = 0x0070,
    siteStartTime = 0x0080,
    sitePassCompare = 0x0090,
    siteLocate = 0x00A0,
    siteProgressText = 0x00B0,
    siteProgressHalf = 0x00C0,
    siteProgressFloor = 0x00D0,
    siteProgressFifth = 0x00E0,
    siteProgressValue = 0x00F0,
    siteProgressEnd = 0x0100,
    siteStepCompare = 0x0110,
    siteStep = 0x0120,
    siteStepIncrement = 0x0130,
    sitePassIncrement = 0x0140,
    siteEndTime = 0x0150,
    siteElapsed = 0x0160,
    siteBlankLine = 0x0170,
    siteResultText = 0x0180,
    siteResultValue = 0x0190,
    siteWaitForKey = 0x01A0,
    siteEnd = 0x01B0,
};

PassHook passHook = nullptr;
PassWatch passWatch = nullptr;

bool notGreater(Single counter, Single limit) {
    return Numeric::compare(counter, limit) != Ordering::greater;
}

void progressLine() {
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
    Console::printText("%  ", PrintEnd::lineEnd);
}

}  // namespace

void setPassHook(PassHook hook) { passHook = hook; }

void setPassWatch(PassWatch watch) { passWatch = watch; }

void timedPhase() {
    Runtime::markCallSite(siteStartTime);
    ProgramState::startTime.set(Clock::secondsSinceMidnight());

    int pass = 0;
    ProgramState::passIndex.set(one.get());
    for (;;) {
        Runtime::markCallSite(sitePassCompare);
        if (!notGreater(ProgramState::passIndex.get(), passCount.get())) {
            break;
        }
        ++pass;
        if (passHook != nullptr) {
            passHook(pass);
        }
        if (passWatch != nullptr) {
            passWatch();
        }
        progressLine();

        ProgramState::stepIndex.set(one.get());
        for (;;) {
            Runtime::markCallSite(siteStepCompare);
            if (!notGreater(ProgramState::stepIndex.get(), stepsPerPass.get())) {
                break;
            }
            Runtime::markCallSite(siteStep);
            WorkloadKernel::step();
            Runtime::markCallSite(siteStepIncrement);
            ProgramState::stepIndex.set(Numeric::add(ProgramState::stepIndex.get(), one.get()));
        }
        Runtime::markCallSite(sitePassIncrement);
        ProgramState::passIndex.set(Numeric::add(ProgramState::passIndex.get(), one.get()));
    }

    Runtime::markCallSite(siteEndTime);
    const Single endTime = Clock::secondsSinceMidnight();
    Runtime::markCallSite(siteElapsed);
    Single elapsed = Numeric::subtract(endTime, ProgramState::startTime.get());
    // The clock starts again at 0 at midnight: a run that passes it would otherwise show a negative
    // time, so a second reading below the first gains one day.
    if (Numeric::compare(endTime, ProgramState::startTime.get()) == Ordering::less) {
        elapsed = Numeric::add(elapsed, secondsPerDay.get());
    }
    ProgramState::elapsedSeconds.set(elapsed);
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
    Console::setColor(5);
}

void run() {
    Runtime::markCallSite(siteDimension);
    const std::array<ArrayBounds, 1> bounds{ArrayBounds{1, 1000}};
    DynamicArray::dimension(ProgramState::fillArray, ArrayKind::far, 1, 4, bounds);

    showBanner();
    timedPhase();

    Runtime::markCallSite(siteBlankLine);
    Console::printText("", PrintEnd::lineEnd);
    Runtime::markCallSite(siteResultText);
    Console::printText("Result: ", PrintEnd::none);
    Runtime::markCallSite(siteResultValue);
    Console::printSingle(ProgramState::elapsedSeconds.get(), PrintEnd::lineEnd);

    Runtime::markCallSite(siteWaitForKey);
    Runtime::waitForKey();
    Runtime::markCallSite(siteEnd);
    Runtime::endProgram();
}

}  // namespace BenchmarkDriver
