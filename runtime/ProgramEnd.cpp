// The run-time error state, the error report, the key prompt and the termination sequence that
// every end of the program goes through.
#include "runtime/ProgramEnd.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "errors/ExitStatus.h"
#include "errors/Raise.h"
#include "platform/FixedText.h"
#include "platform/Platform.h"
#include "platform/Ticker.h"
#include "runtime/KeyWait.h"
#include "runtime/MessageCatalog.h"
#include "runtime/ProgramEndInternal.h"
#include "runtime/RunState.h"

namespace Runtime {

namespace {

// The module name field of the report: the name padded with blanks to eight characters.
constexpr std::string_view moduleName = "VELKRA  ";
static_assert(moduleName.size() == 8);

// The text of a report, a prompt or a late line: made without allocating, since the error being
// reported may be that memory ran out. The longest report is some 90 characters.
using ReportText = Platform::FixedText<256>;

detail::ErrorState& state = detail::errorState;
ReportScreen screen;

// Whether the display shows the program's own screen (a mode other than the one found at start:
// only the screen's owner sets one, when the program's screen is set up), which the end takes away
// with everything drawn on it.
bool onProgramScreen() {
    return state.displayModeKnown &&
           Platform::video().readVideoState().videoMode != state.displayModeAtStart;
}

// Where the report and the prompt go: the screen at the hardware cursor when standard output is
// the console, otherwise standard output's bytes.
bool toStandardOutput() {
    if (redirectionDetected()) {
        return outputRedirected();
    }
    // Before the start-up has read the flags (an early start-up failure) ask the process itself.
    return !Platform::process().standardOutputIsConsole();
}

bool promptAllowed() {
    if (redirectionDetected()) {
        return !inputRedirected() && !outputRedirected();
    }
    return Platform::process().standardInputIsConsole() &&
           Platform::process().standardOutputIsConsole();
}

// Writes text as the system's console output does: on the screen through its owner, or byte by
// byte to a redirected standard output.
class SystemOutput {
public:
    SystemOutput() : redirected_(toStandardOutput()) {}

    void write(std::string_view text) {
        written_ += text;
        if (redirected_) {
            for (const char ch : text) {
                if (!failed_ && !Platform::process().writeOutput(&ch, 1)) {
                    failed_ = true;
                }
            }
        } else if (screen.write != nullptr) {
            screen.write(text);
        } else {
            for (const char ch : text) {
                Platform::video().teletype(static_cast<std::uint8_t>(ch), 7);
            }
        }
    }

    // Makes the text visible. When standard output would not take it (a full disk, a reader gone,
    // the very failure being reported) the same text goes to standard error instead.
    void finish() {
        if (!redirected_) {
            Platform::video().flush();
            return;
        }
        if (!failed_ && Platform::process().flushOutput()) {
            return;
        }
        Platform::process().writeError(written_.data(), written_.size());
    }

    bool redirected() const { return redirected_; }

private:
    bool redirected_;
    bool failed_ = false;
    ReportText written_;
};

std::string_view phrase(MessageCatalog::MessageId id) { return *MessageCatalog::lookup(id); }

Platform::FixedText<10> location() {
    std::array<char, 10> text{};
    std::snprintf(text.data(), text.size(), "%04X:%04X", static_cast<unsigned>(mainModuleSegment),
                  static_cast<unsigned>(detail::callSite));
    Platform::FixedText<10> shown;
    shown += text.data();
    return shown;
}

// The report of a run-time error, from the error code and the call site in progress: the same
// text each time it is made.
ReportText reportText(ErrorCode code) {
    ReportText text;
    text += "\r\n";
    text += MessageCatalog::errorText(code);
    if (code < ErrorCodes::firstWithoutLocation) {
        if (code < ErrorCodes::firstWithoutIn) {
            text += phrase(MessageCatalog::phraseIn);
        }
        text += phrase(MessageCatalog::phraseModule);
        text += moduleName;
        text += phrase(MessageCatalog::phraseAtAddress);
        text += location();
    }
    text += "\r\n";
    return text;
}

// Whether a key can come to answer the prompt: a terminal to read it from (the controlling one,
// not hung up). Without one the prompt would ask for what cannot be given.
bool keyCanCome() {
    Platform::Keyboard* keyboard = Platform::devices().keyboard;
    return keyboard != nullptr && keyboard->present();
}

void writeReport(ErrorCode code) {
    SystemOutput out;
    out.write(reportText(code));
    out.finish();
    // Drawn on the program's screen and erased with it before anyone could read it (no prompt
    // holds it there, or no key can answer one): written again once the normal screen is back. A
    // report on the normal screen (the program's screen could not be shown) is already where it
    // stays.
    const bool noPrompt =
        code >= ErrorCodes::firstWithoutLocation || !promptAllowed() || !keyCanCome();
    state.repeatReport = noPrompt && !out.redirected() && onProgramScreen();
}

// What a start-up failure shows: an earliest start-up error after the "run-time error " line,
// anything else as its bare text.
void writeStartupReport(ErrorCode code) {
    SystemOutput out;
    if ((code >> 8) == ErrorCodes::earliestStartupClass) {
        out.write(phrase(MessageCatalog::runTimeErrorPrefix));
    }
    out.write(MessageCatalog::errorText(code));
    out.finish();
}

// The pause before the prompt's key wait, so that a key still held from the moment of the error
// does not answer it at once: four ticks of the 18.2 Hz ticker, about 0.2 s.
constexpr int pauseTicks = 4;

void pause() {
    if (Platform::Ticker* ticker = Platform::devices().ticker) {
        for (int tick = 0; tick < pauseTicks; ++tick) {
            ticker->waitForTick();
        }
    }
}

// Said on standard error, once the terminal is given back, instead of a prompt no key can answer.
constexpr std::string_view noKeyNote =
    "velkra: no terminal to read a key from; the program ends without waiting for one\n";

void prompt() {
    SystemOutput out;
    out.write("\r\n");
    out.write(phrase(MessageCatalog::phraseHitAnyKey));
    out.finish();
    pause();
    Platform::Keyboard& keyboard = Platform::keyboard();
    // Without a terminal no key can ever come: waiting would hang the process.
    if (keyboard.present()) {
        keyboard.discardPending();
        keyboard.readKey();
        keyboard.discardPending();
    }
    SystemOutput after;
    after.write("\r\n");
    after.finish();
}

[[noreturn]] void terminate(bool withPrompt) {
    state.terminating = true;
    bool keyMissed = false;
    if (!state.consoleStepDone) {
        state.consoleStepDone = true;
        if (state.current < ErrorCodes::firstWithoutLocation) {
            if (withPrompt && state.current != 0 && promptAllowed()) {
                if (keyCanCome()) {
                    prompt();
                } else {
                    keyMissed = true;
                }
            }
            if (screen.giveBack != nullptr) {
                screen.giveBack();
            }
        }
    }
    if (!state.breakRestored) {
        state.breakRestored = true;
        restoreBreakHandling();
    }
    if (state.repeatReport) {
        state.repeatReport = false;
        const ReportText report = reportText(state.current);
        Platform::process().writeError(report.data(), report.size());
    }
    if (keyMissed) {
        Platform::process().writeError(noKeyNote.data(), noKeyNote.size());
    }
    Platform::process().exit(state.exitCode);
    // A process device whose exit came back must still not return into the failed operation.
    std::_Exit(state.exitCode);
}

// An error raised while the termination sequence runs: the first error's report is out already, so
// this one goes to standard error, and the rest of the sequence runs once.
[[noreturn]] void raiseDuringTermination(ErrorCode code) {
    if (code != ErrorCodes::stop) {
        state.exitCode = ExitStatus::error;
    }
    ReportText line;
    line += "\r\n";
    line += MessageCatalog::errorText(code);
    line += "\r\n";
    Platform::process().writeError(line.data(), line.size());
    terminate(false);
}

}  // namespace

namespace detail {

ErrorState errorState;

}  // namespace detail

void setReportScreen(const ReportScreen& owner) {
    screen = owner;
    if (Platform::devices().video != nullptr) {
        state.displayModeAtStart = Platform::video().readVideoState().videoMode;
        state.displayModeKnown = true;
    }
}

void reportAndEnd(ErrorCode code) {
    if (state.terminating) {
        raiseDuringTermination(code);
    }
    state.current = code;
    // From here on a further error (one raised while the report is written, say) takes the short
    // road of raiseDuringTermination instead of starting over.
    state.terminating = true;
    if (!running()) {
        // The start-up path: the failure text alone, no prompt. The process still fails: a program
        // that could not start does not end with the status of a successful run.
        state.exitCode = ExitStatus::error;
        writeStartupReport(code);
        terminate(false);
    }
    if (code != ErrorCodes::stop) {
        state.exitCode = ExitStatus::error;
    }
    writeReport(code);
    terminate(true);
}

void endProgram() {
    if (state.terminating) {
        terminate(false);
    }
    state.current = 0;
    // The last bytes of a redirected output must reach their file before the run counts as a
    // success.
    if (!Platform::process().flushOutput()) {
        raiseError(ErrorCodes::deviceIoError);
    }
    terminate(true);
}

}  // namespace Runtime
