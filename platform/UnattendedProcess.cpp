// The line rewriting holds each line until its CR LF, then decides how it ends on the screen.
#include "platform/UnattendedProcess.h"

#include <cstdlib>

namespace Platform {

namespace {

constexpr std::string_view lineEnd = "\r\n";

bool endsLine(const std::string& line) {
    return line.size() >= lineEnd.size() &&
           std::string_view(line).substr(line.size() - lineEnd.size()) == lineEnd;
}

}  // namespace

UnattendedProcess::UnattendedProcess(Process& process, Output output, bool outputIsTerminal,
                                     std::string_view rewrittenPrefix)
    : process_(process),
      output_(output),
      rewriteLines_(output == Output::lines && outputIsTerminal && !rewrittenPrefix.empty()),
      prefix_(rewrittenPrefix) {}

bool UnattendedProcess::writeOutput(const char* bytes, std::size_t count) {
    if (!rewriteLines_) {
        return process_.writeOutput(bytes, count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        line_ += bytes[i];
        if (endsLine(line_) && !endLine()) {
            return false;
        }
    }
    return true;
}

// A prefixed line goes out without its line end, after a carriage return when one is already
// shown; any other line first ends the one shown.
bool UnattendedProcess::endLine() {
    std::string out;
    if (line_.starts_with(prefix_)) {
        out = rewritableShown_ ? "\r" : "";
        out.append(line_, 0, line_.size() - lineEnd.size());
        rewritableShown_ = true;
    } else {
        out = rewritableShown_ ? std::string(lineEnd) : "";
        out += line_;
        rewritableShown_ = false;
    }
    line_.clear();
    return process_.writeOutput(out.data(), out.size());
}

// A line flushed before its end (the report of an error, the last bytes of the run) goes out as it
// stands, on a line of its own.
bool UnattendedProcess::writeHeldLine() {
    if (line_.empty() && !rewritableShown_) {
        return true;
    }
    std::string out = rewritableShown_ ? std::string(lineEnd) : "";
    out += line_;
    rewritableShown_ = false;
    line_.clear();
    return process_.writeOutput(out.data(), out.size());
}

bool UnattendedProcess::flushOutput() {
    if (rewriteLines_ && !line_.empty() && !writeHeldLine()) {
        return false;
    }
    return process_.flushOutput();
}

void UnattendedProcess::writeError(const char* bytes, std::size_t count) {
    process_.writeError(bytes, count);
}

void UnattendedProcess::exit(int status) {
    if (rewriteLines_) {
        static_cast<void>(writeHeldLine());
    }
    process_.exit(status);
    // A process whose exit came back must still end here.
    std::_Exit(status);
}

}  // namespace Platform
