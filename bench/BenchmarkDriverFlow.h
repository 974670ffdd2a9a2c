// The main flow's pieces, written once for the program's run and the tests' watched one: the call
// sites, the progress line, and the timed phase with `atPassStart` called with each pass's number
// (1..1000) as the pass begins. The program's calls nothing there, or the pass watch it is given; a
// test's may first slow a pass down or raise an error in it (bench/BenchmarkDriverTesting.h). Only
// bench/BenchmarkDriver.cpp and that test source include this.
#pragma once

#include <cstdint>

#include "bench/ProgramState.h"
#include "bench/WorkloadKernel.h"
#include "numeric/Arithmetic.h"
#include "runtime/Clock.h"
#include "runtime/ProgramEnd.h"

namespace BenchmarkDriver::detail {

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

inline bool notGreater(Single counter, Single limit) {
    return Numeric::compare(counter, limit) != Numeric::Ordering::greater;
}

// The progress line of the pass in progress, at row 5.
void progressLine();

// The main flow up to the timed phase: fillArray dimensioned and the banner shown.
void beforeTimedPhase();
// The main flow after it: the result line, the key wait and the end. Never returns.
[[noreturn]] void afterTimedPhase();

// The two clock readings with the passes between them, leaving elapsedSeconds set.
template <class AtPassStart>
inline void timedPhase(AtPassStart atPassStart) {
    Runtime::markCallSite(siteStartTime);
    ProgramState::startTime.set(Clock::secondsSinceMidnight());

    int pass = 0;
    ProgramState::passIndex.set(ProgramState::one.get());
    for (;;) {
        Runtime::markCallSite(sitePassCompare);
        if (!notGreater(ProgramState::passIndex.get(), ProgramState::passCount.get())) {
            break;
        }
        ++pass;
        atPassStart(pass);
        progressLine();

        ProgramState::stepIndex.set(ProgramState::one.get());
        for (;;) {
            Runtime::markCallSite(siteStepCompare);
            if (!notGreater(ProgramState::stepIndex.get(), ProgramState::stepsPerPass.get())) {
                break;
            }
            Runtime::markCallSite(siteStep);
            WorkloadKernel::step();
            Runtime::markCallSite(siteStepIncrement);
            ProgramState::stepIndex.set(
                Numeric::add(ProgramState::stepIndex.get(), ProgramState::one.get()));
        }
        Runtime::markCallSite(sitePassIncrement);
        ProgramState::passIndex.set(
            Numeric::add(ProgramState::passIndex.get(), ProgramState::one.get()));
    }

    Runtime::markCallSite(siteEndTime);
    const Single endTime = Clock::secondsSinceMidnight();
    Runtime::markCallSite(siteElapsed);
    Single elapsed = Numeric::subtract(endTime, ProgramState::startTime.get());
    // The clock starts again at 0 at midnight: a run that passes it would otherwise show a negative
    // time, so a second reading below the first gains one day.
    if (Numeric::compare(endTime, ProgramState::startTime.get()) == Numeric::Ordering::less) {
        elapsed = Numeric::add(elapsed, ProgramState::secondsPerDay.get());
    }
    ProgramState::elapsedSeconds.set(elapsed);
}

}  // namespace BenchmarkDriver::detail
