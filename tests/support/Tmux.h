// A private tmux server running one command in an 80 x 25 pane, for the end-to-end tests: the
// screen as text (and with colours), keys sent in, the command's exit status. Every wait has a
// deadline.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct TmuxOptions {
    int width = 80;
    int height = 25;
    std::vector<std::pair<std::string, std::string>> env = {{"TERM", "xterm-256color"}};
};

class TmuxSession {
public:
    explicit TmuxSession(const std::string& command, TmuxOptions options = {});
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // capture-pane -p (rows joined by '\n'); with colours, capture-pane -p -e.
    std::string capture(bool withEscapes = false);
    // The screen's text with lines the terminal wrapped joined again (capture-pane -p -J).
    std::string captureJoined();
    // The pane's rows, trailing blanks trimmed.
    std::vector<std::string> rows();

    bool waitFor(const std::function<bool(const std::string&)>& predicate,
                 std::chrono::milliseconds deadline);
    bool waitForText(const std::string& needle, std::chrono::milliseconds deadline);

    void sendKeys(const std::string& keys);  // tmux key names: "a", "C-c", "Enter"
    void sendLiteral(const std::string& text);  // send-keys -l

    // The command's exit status once it has ended (the pane itself stays, showing its last screen).
    std::optional<int> waitForExit(std::chrono::milliseconds deadline);
    bool exited();

    // display-message -p of a format, e.g. "#{alternate_on} #{cursor_flag}".
    std::string format(const std::string& fmt);
    void resize(int width, int height);
    std::string paneTty();
    int panePid();

    // Runs `tmux -S <socket> <arguments>` and returns its standard output.
    std::string tmux(const std::string& arguments);

private:
    void removeDirectory();

    std::string directory_;  // the socket and the status file, removed when the session ends
    std::string socket_;
    std::string statusFile_;
};

// Runs a shell command, returns its standard output (and the exit status through `status`).
std::string runCommand(const std::string& command, int* status = nullptr);
// Quotes a string for sh.
std::string shellQuote(const std::string& text);

}  // namespace TestSupport
