// A small terminal for the display tests: it decodes the bytes the display sent onto a grid of
// cells (glyph, foreground, background), with the normal and the alternate screen and the cursor's
// visibility, the way an xterm-like terminal shows them. The tests then check what a user would see
// instead of which bytes the display happened to choose. It knows cursor addressing, clearing,
// colours (8, 16, 256 and direct), the alternate screen, the cursor's visibility and UTF-8 (and
// ignores the character-set shifts and the cursor shapes of the Linux console); any other sequence
// is kept in `unknown`, so a test can insist that none was sent.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// Decodes the fed bytes one at a time through a four-state machine and draws the result on
// whichever of two grids `alternate` selects. Ground state handles text, UTF-8 and control
// characters, while escape, charset and csi collect a sequence until its final byte hands it to
// `control`, which passes colour sequences on to `colours`. The decoder's state outlives a call to
// `feed`, so a sequence or a UTF-8 character may be split between two drains of the
// pseudo-terminal. Both grids share one cursor and one pair of current colours, as well as one
// size. The accessors read the grid that is shown at the time of the call.
class TerminalScreen {
public:
    // A colour as the terminal holds it: -1 the default, 0..255 an index, direct | 0xRRGGBB.
    static constexpr int direct = 0x1000000;
    // The `direct` bit keeps RGB values apart from palette indexes and the default: black becomes
    // 0x1000000 and not index 0, and (170, 85, 0) becomes 0x1AA5500. Each component must lie in
    // 0..255, or it spills into its neighbour.
    static int rgb(int red, int green, int blue) {
        return direct | (red << 16) | (green << 8) | blue;
    }

    // A fresh cell is a blank in the terminal's default colours, so a background of -1 means that
    // no coloured write or erase has touched the cell since it was made.
    struct Cell {
        char32_t glyph = U' ';
        int foreground = -1;
        int background = -1;
    };

    // `blank` reads `rows_` and `columns_`, so both must be set before the grids are built. Both
    // sizes must be at least 1, because the cursor is clamped to 0..size - 1.
    explicit TerminalScreen(int rows = 25, int columns = 80) : rows_(rows), columns_(columns) {
        normal_ = blank();
        alternate_ = blank();
    }

    bool alternate = false;
    bool cursorVisible = true;
    int bells = 0;
    // Entries begin with their kind: "ESC ", "CSI ", "SGR " or "control ". For example, a request
    // for bold is kept as "SGR 1", which makes a test's failure message readable.
    std::vector<std::string> unknown;

    void feed(const std::string& bytes) {
        for (const char ch : bytes) {
            // The cast keeps bytes from 0x80 up positive where char is signed. Without it the
            // UTF-8 range checks in `step` would fail.
            step(static_cast<unsigned char>(ch));
        }
    }

    // The window changes size: what fits stays.
    void resize(int rows, int columns) {
        // The hidden grid is resized as well, so a later switch between the screens finds rows and
        // columns that match the new size.
        for (auto* screen : {&normal_, &alternate_}) {
            std::vector<std::vector<Cell>> resized(
                static_cast<std::size_t>(rows),
                std::vector<Cell>(static_cast<std::size_t>(columns)));
            // The copy needs the old size and the new one, which is why `rows_` and `columns_` are
            // updated only after the loop.
            for (int r = 0; r < std::min(rows, rows_); ++r) {
                for (int c = 0; c < std::min(columns, columns_); ++c) {
                    resized[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                        (*screen)[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                }
            }
            *screen = std::move(resized);
        }
        rows_ = rows;
        columns_ = columns;
        row_ = std::min(row_, rows_ - 1);
        column_ = std::min(column_, columns_ - 1);
    }

    const Cell& at(int row, int column) const {
        // There is no bounds check: row and column count from 0 and must lie inside the current
        // size.
        return shown()[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

    // The glyphs of one row as UTF-8, trailing blanks dropped.
    std::string text(int row) const {
        std::string out;
        for (const Cell& cell : shown()[static_cast<std::size_t>(row)]) {
            appendUtf8(out, cell.glyph);
        }
        // Colours play no part here, so a row of blanks on a coloured background gives an empty
        // string. Tests that care about the background must look at the cells through `at`.
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        return out;
    }

    // Every row's text, one per line.
    std::string allText() const {
        // The result has one newline per row, blank rows included: an empty screen of 25 rows
        // gives 25 newlines.
        std::string out;
        for (int r = 0; r < rows_; ++r) {
            out += text(r) + "\n";
        }
        return out;
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }

private:
    using Grid = std::vector<std::vector<Cell>>;

    Grid blank() const {
        return Grid(static_cast<std::size_t>(rows_),
                    std::vector<Cell>(static_cast<std::size_t>(columns_)));
    }
    // Drawing, erasing and scrolling reach the cells through this choice, so setting `alternate`
    // is enough to redirect all of them.
    Grid& shown() { return alternate ? alternate_ : normal_; }
    const Grid& shown() const { return alternate ? alternate_ : normal_; }

    // The three forms cover code points up to U+FFFF. U+263A, for example, goes out as E2 98 BA.
    static void appendUtf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // An open sequence takes the byte before anything else, then an unfinished UTF-8 character
    // does, and what remains is a control character or the start of new text.
    void step(unsigned char b) {
        switch (state_) {
        case State::escape:
            if (b == '[') {
                state_ = State::csi;
                // Parameters left from the previous sequence would otherwise run into this one.
                sequence_.clear();
            } else if (b == '(' || b == ')') {
                state_ = State::charset;
            } else {
                state_ = State::ground;
                // ESC > and ESC = switch the keypad mode and change nothing on the grid, so they
                // are not recorded as unknown.
                if (b != '>' && b != '=') {
                    unknown.push_back(std::string("ESC ") + static_cast<char>(b));
                }
            }
            return;
        case State::charset:
            state_ = State::ground;  // ESC ( B: the ordinary character set
            return;
        case State::csi:
            // A byte in 0x40..0x7E ends the sequence. What comes before it, such as digits, ';',
            // ':' and '?', is stored as it is and taken apart later by `parameters`.
            if (b >= 0x40 && b <= 0x7E) {
                state_ = State::ground;
                control(static_cast<char>(b));
            } else {
                sequence_ += static_cast<char>(b);
            }
            return;
        case State::ground:
            break;
        }
        // Each continuation byte adds six bits. For E2 98 BA the value goes from 0x2 to 0x98 to
        // 0x263A, and the glyph is put when the count reaches 0.
        if (pendingBytes_ > 0) {
            pending_ = (pending_ << 6) | (b & 0x3F);
            if (--pendingBytes_ == 0) {
                put(pending_);
            }
            return;
        }
        if (b == 0x1B) {
            state_ = State::escape;
        } else if (b == '\r') {
            column_ = 0;
            wrapPending_ = false;
        } else if (b == '\n') {
            lineFeed();
        } else if (b == '\b') {
            // Backspace stops at the left edge and does not go back to the row above.
            column_ = std::max(0, column_ - 1);
            wrapPending_ = false;
        } else if (b == '\a') {
            ++bells;
        } else if (b == 0x0E || b == 0x0F) {
            // SO / SI: the alternate or the ordinary character set
        } else if (b >= 0xF0) {
            // The lead byte gives the top bits of the character and the number of continuation
            // bytes still to come. The tests run from the highest range down, so each branch needs
            // just its lower bound.
            pending_ = b & 0x07;
            pendingBytes_ = 3;
        } else if (b >= 0xE0) {
            pending_ = b & 0x0F;
            pendingBytes_ = 2;
        } else if (b >= 0xC0) {
            pending_ = b & 0x1F;
            pendingBytes_ = 1;
        } else if (b >= 0x20) {
            put(b);
        } else {
            unknown.push_back("control " + std::to_string(b));
        }
    }

    // The column stays as it is, so a new line at the left edge takes "\r\n". On the last row the
    // top row is dropped and a blank one in the default colours is added below.
    void lineFeed() {
        if (row_ + 1 < rows_) {
            ++row_;
            return;
        }
        Grid& g = shown();
        g.erase(g.begin());
        g.emplace_back(static_cast<std::size_t>(columns_));
    }

    void put(char32_t glyph) {
        // A glyph in the last column leaves the cursor there and the wrap waits for the next
        // glyph. Filling the bottom-right cell therefore does not scroll the screen, while one
        // glyph more does.
        if (wrapPending_) {
            wrapPending_ = false;
            column_ = 0;
            lineFeed();
        }
        Cell& cell = shown()[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)];
        cell = Cell{glyph, foreground_, background_};
        if (column_ + 1 < columns_) {
            ++column_;
        } else {
            wrapPending_ = true;
        }
    }

    // Both ';' and ':' end a field, and an empty field becomes -1: "38:2::170:0:0" gives 38, 2,
    // -1, 170, 0, 0. The leading '?' of a private mode is dropped first, so "?1049" gives 1049.
    std::vector<int> parameters(char separator) const {
        std::vector<int> out;
        std::string text = sequence_;
        if (!text.empty() && text[0] == '?') {
            text.erase(0, 1);
        }
        int value = -1;
        // The appended separator ends the last number, which would otherwise never be stored. An
        // empty sequence thus gives a single -1.
        for (const char c : text + separator) {
            if (c >= '0' && c <= '9') {
                value = (value < 0 ? 0 : value * 10) + (c - '0');
            } else if (c == ';' || c == ':') {
                out.push_back(value);
                value = -1;
            }
        }
        return out;
    }

    void control(char final) {
        const bool privateMode = !sequence_.empty() && sequence_[0] == '?';
        std::vector<int> p = parameters(';');
        // A missing parameter and an empty one both take the fallback, so a bare CSI H means row
        // 1, column 1.
        const auto param = [&](std::size_t i, int fallback) {
            return i < p.size() && p[i] >= 0 ? p[i] : fallback;
        };
        switch (final) {
        case 'H':
            // Addresses on the wire count from 1 and the grid counts from 0. Out-of-range values
            // stop at the edge, so text addressed past the edge piles up there instead of
            // vanishing.
            row_ = std::clamp(param(0, 1) - 1, 0, rows_ - 1);
            column_ = std::clamp(param(1, 1) - 1, 0, columns_ - 1);
            wrapPending_ = false;
            return;
        case 'J':
            // Erased cells take the current background, as on terminals with bce.
            if (param(0, 0) == 2) {
                // The cursor does not move when the whole screen is cleared.
                for (auto& line : shown()) {
                    std::fill(line.begin(), line.end(), Cell{U' ', foreground_, background_});
                }
                return;
            }
            if (param(0, 0) == 0) {
                Grid& g = shown();
                for (int r = row_; r < rows_; ++r) {
                    auto& line = g[static_cast<std::size_t>(r)];
                    // Just the cursor's own row is erased from the cursor's column; the rows below
                    // it are erased from column 0.
                    std::fill(line.begin() + (r == row_ ? column_ : 0), line.end(),
                              Cell{U' ', foreground_, background_});
                }
                return;
            }
            break;
        case 'c':
            if (privateMode) {
                return;  // the Linux console's cursor shape
            }
            break;
        case 'm':
            // The form is judged for the whole sequence, because `parameters` no longer shows
            // which separator stood where.
            colours(sequence_.find(':') != std::string::npos);
            return;
        case 'h':
        case 'l':
            if (privateMode) {
                const bool on = final == 'h';
                for (const int mode : p) {
                    if (mode == 1049) {
                        // The cursor is saved on entering and comes back on leaving.
                        if (on && !alternate) {
                            // Only a real change of screen saves or restores the cursor. Entering
                            // a second time neither wipes the alternate grid nor overwrites the
                            // saved position.
                            alternate_ = blank();
                            savedRow_ = row_;
                            savedColumn_ = column_;
                        } else if (!on && alternate) {
                            row_ = savedRow_;
                            column_ = savedColumn_;
                            wrapPending_ = false;
                        }
                        alternate = on;
                    } else if (mode == 25) {
                        cursorVisible = on;
                    }
                }
                return;
            }
            break;
        case 't':
        case 'r':
            return;  // the window's title stack and the scrolling region change nothing shown
        default:
            break;
        }
        // Sequences whose case ends in break arrive here too, such as an erase with a parameter
        // other than 0 or 2, or a mode change without '?'.
        unknown.push_back("CSI " + sequence_ + final);
    }

    // One sequence may carry several codes, applied from left to right to the current colours.
    // Cells already drawn keep theirs.
    void colours(bool colonForm) {
        std::vector<int> p = parameters(';');
        if (p.empty()) {
            p.push_back(0);
        }
        for (std::size_t i = 0; i < p.size(); ++i) {
            // An empty code counts as 0, so a bare CSI m resets both colours.
            const int code = p[i] < 0 ? 0 : p[i];
            if (code == 0) {
                foreground_ = background_ = -1;
            } else if (code >= 30 && code <= 37) {
                foreground_ = code - 30;
            } else if (code >= 40 && code <= 47) {
                background_ = code - 40;
            } else if (code >= 90 && code <= 97) {
                foreground_ = code - 90 + 8;
            } else if (code >= 100 && code <= 107) {
                background_ = code - 100 + 8;
            } else if (code == 39) {
                foreground_ = -1;
            } else if (code == 49) {
                background_ = -1;
            } else if ((code == 38 || code == 48) && i + 1 < p.size()) {
                int& target = code == 38 ? foreground_ : background_;
                if (p[i + 1] == 5 && i + 2 < p.size()) {
                    target = p[i + 2];
                    // The index and its mode are stepped over so that they are not read as codes
                    // of their own: in 38;5;40 the 40 must not set the background.
                    i += 2;
                } else if (p[i + 1] == 2) {
                    // 38;2;r;g;b, or 38:2::r:g:b with an empty colour-space field
                    const std::size_t first = colonForm ? i + 3 : i + 2;
                    // In 38:2::170:0:0 the components start at position 3, and in 38;2;170;0;0 at
                    // position 2. An incomplete triple leaves the colour unchanged.
                    if (first + 2 < p.size()) {
                        target = rgb(p[first], p[first + 1], p[first + 2]);
                    }
                    // This is the last component, and the loop's own increment then moves on to
                    // the next code.
                    i = first + 2;
                }
            } else {
                unknown.push_back("SGR " + std::to_string(code));
            }
        }
    }

    enum class State { ground, escape, csi, charset };

    int rows_;
    int columns_;
    Grid normal_;
    Grid alternate_;
    int row_ = 0;
    int column_ = 0;
    int savedRow_ = 0;
    int savedColumn_ = 0;
    // True after a glyph in the last column until the next glyph, or until a cursor movement
    // cancels the wrap.
    bool wrapPending_ = false;
    // These two apply to glyphs and erasures alike and survive a switch of screens, so a display
    // that leaves without resetting them colours the text that follows.
    int foreground_ = -1;
    int background_ = -1;
    State state_ = State::ground;
    std::string sequence_;
    char32_t pending_ = 0;
    int pendingBytes_ = 0;
};

}  // namespace TestSupport
