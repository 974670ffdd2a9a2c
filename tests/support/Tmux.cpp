// The tmux driver of the end-to-end tests.
#include "support/Tmux.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace TestSupport {

// Drives tmux through its command line: each operation builds a shell command, which runCommand
// executes through popen while collecting the output. A session has its own directory for the
// server's socket and the command's status file, so sessions do not meet. The waits poll the
// screen or the status file every 50 ms until their deadline. Text that must reach the shell
// unchanged is quoted here first.
std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // A single quote cannot stand inside single quotes, so the string is closed, an escaped
        // quote added and the string reopened: it's becomes 'it'\''s'.
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += "'";
    return out;
}

// Only standard output is collected; a caller that wants the error text too adds 2>&1 to the
// command. The status is -1 when the shell did not exit normally.
std::string runCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("popen failed: " + command);
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), n);
    }
    const int rc = ::pclose(pipe);
    if (status != nullptr) {
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    return output;
}

namespace {

// A directory of this session's own, in the temporary directory (TMPDIR, else /tmp), for the
// server's socket and the command's exit status; the session removes it when it ends.
std::string privateDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/velkra-test-" + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp replaces the X's in place, so afterwards pattern holds the name of the created
    // directory.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no directory for the tmux session: " + pattern);
    }
    return pattern;
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}

}  // namespace

TmuxSession::TmuxSession(const std::string& command, TmuxOptions options)
    : directory_(privateDirectory()), socket_(directory_ + "/socket") {
    std::ostringstream env;
    for (const auto& [name, value] : options.env) {
        // Values are quoted but names go in as they stand, so a name must hold nothing special to
        // the shell.
        env << name << "=" << shellQuote(value) << " ";
    }
    // The pane's shell outlives the command, so the command's last screen stays as it left it; its
    // exit status goes to a file. COLORTERM, which the pane would inherit from whoever runs the
    // tests, is set only where the options say.
    statusFile_ = directory_ + "/status";
    // The status is written under another name and then moved, so a status file that exists is
    // already complete; exited() relies on this.
    const std::string wrapped = "env -u COLORTERM " + env.str() + "sh -c " + shellQuote(command) +
                                "; echo $? > " + shellQuote(statusFile_ + ".tmp") + "; mv " +
                                shellQuote(statusFile_ + ".tmp") + " " + shellQuote(statusFile_) +
                                "; exec sleep 3600";
    std::ostringstream start;
    // The wrapped line is quoted again because two shells read it in turn, the one popen starts
    // and the one in the pane. The escaped semicolon reaches tmux as its own command separator,
    // and turning the status line off leaves all rows to the pane.
    start << "tmux -S " << shellQuote(socket_) << " -f /dev/null new-session -d -x "
          << options.width << " -y " << options.height << " " << shellQuote(wrapped)
          << " \\; set-option -g status off 2>&1";
    int status = 0;
    const std::string out = runCommand(start.str(), &status);
    if (status != 0) {
        // The destructor does not run when the constructor throws, so the directory must be
        // removed here.
        removeDirectory();
        throw std::runtime_error("tmux did not start: " + out);
    }
    // The window's size must not follow any client.
    tmux("set-option -g window-size manual");
    resize(options.width, options.height);
}

TmuxSession::~TmuxSession() {
    // kill-server leaves the socket behind; the directory goes with it.
    runCommand("tmux -S " + shellQuote(socket_) + " kill-server >/dev/null 2>&1");
    removeDirectory();
}

void TmuxSession::removeDirectory() {
    // rmdir removes only an empty directory, so the files go first; one that was never created
    // just makes unlink fail, which is ignored.
    for (const std::string& file : {socket_, statusFile_, statusFile_ + ".tmp"}) {
        ::unlink(file.c_str());
    }
    ::rmdir(directory_.c_str());
}

std::string TmuxSession::tmux(const std::string& arguments) {
    // Error text and status are dropped, so callers see a failed tmux command only through its
    // output.
    return runCommand("tmux -S " + shellQuote(socket_) + " " + arguments + " 2>/dev/null");
}

std::string TmuxSession::capture(bool withEscapes) {
    return tmux(std::string("capture-pane -p") + (withEscapes ? " -e" : "") + " -t 0");
}

std::string TmuxSession::captureJoined() { return tmux("capture-pane -p -J -t 0"); }

std::vector<std::string> TmuxSession::rows() {
    std::vector<std::string> out;
    std::istringstream in(capture());
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(trimRight(line));
    }
    return out;
}

bool TmuxSession::waitFor(const std::function<bool(const std::string&)>& predicate,
                          std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // The screen is looked at before the clock, so even a zero deadline gets one check, and
        // there is always a last look after the final sleep.
        if (predicate(capture())) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool TmuxSession::waitForText(const std::string& needle, std::chrono::milliseconds deadline) {
    return waitFor(
        [&](const std::string& screen) { return screen.find(needle) != std::string::npos; },
        deadline);
}

// The keys are left unquoted, so "C-c Enter" reaches tmux as two keys. sendLiteral quotes its text
// and passes -l, so there "Enter" types five letters.
void TmuxSession::sendKeys(const std::string& keys) { tmux("send-keys -t 0 " + keys); }

void TmuxSession::sendLiteral(const std::string& text) {
    tmux("send-keys -t 0 -l " + shellQuote(text));
}

bool TmuxSession::exited() { return ::access(statusFile_.c_str(), F_OK) == 0; }

std::optional<int> TmuxSession::waitForExit(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (exited()) {
            std::ifstream in(statusFile_);
            int status = -1;
            in >> status;  // a command ended by a signal reads as 128 + the signal number
            return status;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string TmuxSession::format(const std::string& fmt) {
    std::string out = tmux("display-message -p -t 0 " + shellQuote(fmt));
    // tmux ends its answer with a newline, which would spoil comparisons and use as a path.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

void TmuxSession::resize(int width, int height) {
    tmux("resize-window -t 0 -x " + std::to_string(width) + " -y " + std::to_string(height));
}

std::string TmuxSession::paneTty() { return format("#{pane_tty}"); }

// This is the shell around the command, not the command itself. stoi throws if tmux gave no
// number.
int TmuxSession::panePid() { return std::stoi(format("#{pane_pid}")); }

}  // namespace TestSupport
