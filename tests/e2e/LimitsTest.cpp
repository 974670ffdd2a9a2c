// The program at the limits of its process and its terminal, in a private tmux server: too little
// memory, stack or descriptors to load the terminal's description, no terminal type, a terminal
// that cannot show the screen with input from elsewhere, a closed standard output, and an argument
// holding a raw 8-bit control. Each row ends with its own exit status and says why exactly once, on
// the normal screen, and the terminal's modes are as they were before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/Programs.h"
#include "numeric/testing/NamedCase.h"
#include "support/Files.h"
#include "support/Sanitized.h"
#include "support/Tmux.h"

using namespace std::chrono_literals;
using TestSupport::readFile;
using TestSupport::scratchFile;
using TestSupport::shellQuote;
using TestSupport::TmuxSession;

namespace {

const std::string illegalCall = "Illegal function call in module VELKRA   at address 1000:";
const std::string loadFailure =
    "velkra: the description of terminal type \"xterm-256color\" could not be loaded (";

// The smallest address-space limit (ulimit -v, KiB) under which the program starts at all: below
// it the dynamic loader cannot map the libraries. Just above it the program runs with next to no
// heap, which is where the terminal library used to die. Found by bisection with --version, which
// needs nothing the loader does not.
int smallestAddressSpace() {
    static const int smallest = [] {
        int refused = 1024;
        int runs = 1 << 20;
        while (runs - refused > 1) {
            const int limit = (refused + runs) / 2;
            int status = -1;
            TestSupport::runCommand("sh -c " +
                                        shellQuote("ulimit -v " + std::to_string(limit) +
                                                   "; exec " + E2e::velkraPath + " --version") +
                                        " >/dev/null 2>&1",
                                    &status);
            (status == 0 ? runs : refused) = limit;
        }
        return runs;
    }();
    return smallest;
}

// A sanitized build's run-time reserves a shadow of the whole address space and opens a pipe of its
// own to check memory it reports on: it cannot be taken to the address-space and descriptor limits.
using TestSupport::sanitized;

struct LimitCase : TestSupport::NamedCase {
    // The limit for the program, as `ulimit` takes it ("" for none; "-v" alone: inside the band
    // just above the smallest address space), and the command line that starts it.
    std::string limit;
    std::string command;
    bool prompts;  // the error prompt waits for a key (standard input is the terminal)
    int status;
    // Each of these is on the screen exactly once when the program has ended.
    std::vector<std::string> once;
};

std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

class TerminalLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TerminalLimits, EndWithTheirStatusAndSayWhyOnceWithTheTerminalAsItWas) {
    const LimitCase& c = GetParam();
    std::string limit = c.limit;
    if (sanitized && (limit.starts_with("-v") || limit.starts_with("-n"))) {
        GTEST_SKIP() << "a sanitized build cannot run under ulimit " << limit;
    }
    if (limit == "-v") {
        limit += " " + std::to_string(smallestAddressSpace() + 32);
    }
    const std::string before = scratchFile(std::string("limits-") + c.name + "-before");
    const std::string after = scratchFile(std::string("limits-") + c.name + "-after");
    // The limit holds for the program alone, in a subshell, so that stty still runs afterwards.
    const std::string program =
        limit.empty() ? c.command : "(ulimit " + limit + "; exec " + c.command + ")";
    TmuxSession s("ulimit -c 0; stty -a > " + before + "; " + program + "; code=$?; stty -a > " +
                      after + "; exit $code",
                  {.env = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}}});
    if (c.prompts) {
        ASSERT_TRUE(s.waitForText(E2e::promptText, 10s)) << s.capture();
        EXPECT_FALSE(s.exited()) << "the prompt must wait for a key";
        // The prompt drops keys typed before its wait begins: the key goes again until the end.
        for (int attempt = 0; attempt < 10 && !s.exited(); ++attempt) {
            s.sendLiteral("k");
            s.waitForExit(1s);
        }
    }
    EXPECT_EQ(s.waitForExit(30s), std::optional<int>(c.status)) << s.capture();
    EXPECT_EQ(s.format("#{alternate_on} #{cursor_flag}"), "0 1") << s.capture();
    EXPECT_FALSE(readFile(before).empty());
    EXPECT_EQ(readFile(before), readFile(after));
    const std::string screen = s.captureJoined();
    for (const std::string& text : c.once) {
        EXPECT_EQ(occurrences(screen, text), 1U) << text << "\n" << screen;
    }
    ::unlink(before.c_str());
    ::unlink(after.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TerminalLimits,
    ::testing::Values(
        LimitCase{"AddressSpace",
                  "-v",
                  E2e::velkraPath,
                  true,
                  255,
                  {illegalCall, loadFailure + "Cannot allocate memory); free memory or raise the "
                                              "limit (ulimit -v)"}},
        LimitCase{
            "Stack",
            "-s 64",
            E2e::velkraPath,
            true,
            255,
            {illegalCall, loadFailure +
                              "the stack limit of 64 KiB is too small: the terminal library needs "
                              "128 KiB beyond the "}},
        LimitCase{"Descriptors",
                  "-n 4",
                  E2e::velkraPath,
                  true,
                  255,
                  {illegalCall, loadFailure + "Too many open files); close descriptors or raise "
                                              "the limit (ulimit -n)"}},
        LimitCase{"NoTerminalType",
                  "",
                  "env -u TERM " + E2e::velkraPath,
                  true,
                  255,
                  {illegalCall,
                   "velkra: the terminal type is not known (TERM is not set); run it "
                   "in a colour terminal (TERM such as xterm-256color)"}},
        // No prompt holds the report: it is written once, where it stays.
        LimitCase{"DumbTerminalInputElsewhere",
                  "",
                  "env TERM=dumb " + E2e::velkraPath + " < /dev/null",
                  false,
                  255,
                  {illegalCall,
                   "velkra: terminal type \"dumb\" has no cursor addressing or "
                   "colours"}},
        // The program's own terminal must not take the closed descriptor's place.
        LimitCase{"ClosedOutput",
                  "",
                  E2e::velkraPath + " >&-",
                  false,
                  255,
                  {"Device I/O error in module VELKRA   at address 1000:"}},
        // 9B is CSI on a terminal that takes 8-bit controls: "\x9B" "2J" would clear the screen.
        LimitCase{"RawControlInAnArgument",
                  "",
                  E2e::velkraPath + " \"$(printf '\\2332J')\"",
                  false,
                  2,
                  {"velkra: unrecognised argument '\\x9B2J'"}}),
    TestSupport::caseName);

}  // namespace
