// The process as an unattended run sees it: no standard handle counts as the terminal, so nothing
// takes over the screen and nothing waits for a key. Two ways of treating standard output:
// - lines: the program's lines go to standard output as bytes, as with output redirected. When
//   standard output really is a terminal, consecutive lines that begin with a given prefix take one
//   line of the screen, each rewriting the last (a carriage return instead of CR LF between them);
// - screen only: standard output counts as the screen, so the program draws on a display nobody
//   sees and its own lines never reach the output; error reports then go to standard error.
#pragma once

#include <string>
#include <string_view>

#include "platform/Process.h"

namespace Platform {

class UnattendedProcess final : public Process {
public:
    enum class Output { lines, screenOnly };

    // `rewrittenPrefix` matters only for lines on a terminal (`outputIsTerminal`).
    UnattendedProcess(Process& process, Output output, bool outputIsTerminal,
                      std::string_view rewrittenPrefix);

    bool standardInputIsConsole() override { return false; }
    bool standardOutputIsConsole() override { return output_ == Output::screenOnly; }

    bool writeOutput(const char* bytes, std::size_t count) override;
    bool flushOutput() override;
    void writeError(const char* bytes, std::size_t count) override;
    [[noreturn]] void exit(int status) override;

private:
    bool endLine();
    bool writeHeldLine();

    Process& process_;
    Output output_;
    bool rewriteLines_;
    std::string prefix_;
    std::string line_;  // the line being written, held until its end
    bool rewritableShown_ = false;  // a prefixed line is on the screen, its line end still owed
};

}  // namespace Platform
