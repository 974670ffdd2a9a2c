// The text console's printing half: locate, the print items with their fit rule and end actions,
// character output with the deferred wrap, line ends and window scrolling, the control codes, the
// bytes of a redirected standard output, and the error report's system output.
#include "console/Console.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/ConsoleInternal.h"
#include "console/NumberText.h"
#include "errors/Raise.h"
#include "platform/Platform.h"

namespace Console {

namespace {

State& s() { return detail::console(); }

Platform::VideoDevice& video() { return Platform::video(); }

constexpr int zoneWidth = 14;
constexpr int tabWidth = 8;
constexpr std::size_t longItem = 256;  // an item this long never counts as fitting
// outputColumn is one byte: it stops here instead of wrapping back to 0.
constexpr int lastOutputColumn = 255;
// The cursor's start and stop lines that locate accepts run from 0 to this.
constexpr int lastCursorLine = 31;

// The control codes of character output. Every other code, 0 to 6, 8 and 14 to 27 among them, is
// drawn as a glyph.
namespace Code {
constexpr std::uint8_t bell = 7;  // a beep; the cursor stays
constexpr std::uint8_t tab = 9;  // blanks up to the next tab stop
constexpr std::uint8_t lineFeed = 10;  // a line end, like carriageReturn
constexpr std::uint8_t cursorHome = 11;  // to column 1 of the window's top row
constexpr std::uint8_t clearWindow = 12;  // the window cleared to the fill colour, cursor home
constexpr std::uint8_t carriageReturn = 13;  // a line end
constexpr std::uint8_t cursorRight = 28;  // one column right, from the last to the next row
constexpr std::uint8_t cursorLeft = 29;  // one column left, from the first to the row above
constexpr std::uint8_t cursorUp = 30;  // one row up inside the window
constexpr std::uint8_t cursorDown = 31;  // one row down inside the window
// The first code that is never a control code: a run of drawn text stops at any code below it.
constexpr std::uint8_t firstPlain = 32;
}  // namespace Code

std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

bool insideWindow(int row) { return row >= s().windowTop && row <= s().windowBottom; }

// ---- redirected standard output --------------------------------------------------------------

void writeByte(char byte) {
    if (!Platform::process().writeOutput(&byte, 1)) {
        Runtime::raiseError(ErrorCodes::deviceIoError);
    }
}

void redirectedCharacter(std::uint8_t ch) {
    State& c = s();
    switch (ch) {
    case Code::lineFeed:
    case Code::carriageReturn:
        writeByte('\r');
        writeByte('\n');
        c.outputColumn = 1;
        if (!Platform::process().flushOutput()) {
            Runtime::raiseError(ErrorCodes::deviceIoError);
        }
        return;
    case Code::cursorHome:
    case Code::clearWindow:
        writeByte(static_cast<char>(ch));
        c.outputColumn = 1;
        return;
    case Code::tab: {
        // A tab moves the column to the next tab stop, where a terminal shows the next byte.
        writeByte(static_cast<char>(ch));
        const int next = ((c.outputColumn - 1) / tabWidth + 1) * tabWidth + 1;
        c.outputColumn = byteOf(std::min(next, lastOutputColumn));
        return;
    }
    default:
        writeByte(static_cast<char>(ch));
        // The column saturates instead of wrapping back to 0, so a very long redirected line
        // keeps counting as full.
        if (c.outputColumn < lastOutputColumn) {
            ++c.outputColumn;
        }
        return;
    }
}

// ---- the screen ------------------------------------------------------------------------------

void screenLineEnd() {
    State& c = s();
    c.cursorColumn = 1;
    if (c.cursorRow > c.windowBottom) {
        c.cursorRow = c.windowBottom;  // the last screen row, outside the window
    }
    if (c.cursorRow == c.windowBottom) {
        detail::scrollWindow();
    } else {
        ++c.cursorRow;
    }
    detail::placeHardwareCursor();
    video().flush();
}

// A line end of the system's console output, which the teletype draws: the row rule of a line end
// for the logical cursor alone.
void noteLineEnd() {
    State& c = s();
    c.cursorColumn = 1;
    if (c.cursorRow > c.windowBottom) {
        c.cursorRow = c.windowBottom;
    }
    if (c.cursorRow != c.windowBottom) {
        ++c.cursorRow;
    }
}

void drawGlyph(std::uint8_t ch) {
    State& c = s();
    if (c.cursorColumn > c.columns) {
        screenLineEnd();  // the deferred wrap
    }
    video().writeRun(byteOf(c.cursorRow - 1), byteOf(c.cursorColumn - 1), &ch, 1, c.drawColour);
    ++c.cursorColumn;
}

void screenCharacter(std::uint8_t ch) {
    State& c = s();
    detail::initialiseScreen();
    switch (ch) {
    case Code::bell:
        video().beep();
        break;
    case Code::tab:
        do {
            drawGlyph(' ');
        } while ((c.cursorColumn - 1) % tabWidth != 0);
        break;
    case Code::lineFeed:
    case Code::carriageReturn:
        screenLineEnd();
        break;
    case Code::cursorHome:
        c.cursorRow = c.windowTop;
        c.cursorColumn = 1;
        break;
    case Code::clearWindow:
        video().scrollUp(0, c.fillColour, byteOf(c.windowTop - 1), 0, byteOf(c.windowBottom - 1),
                         byteOf(c.columns - 1));
        c.cursorRow = c.windowTop;
        c.cursorColumn = 1;
        break;
    case Code::cursorRight:
        if (c.cursorColumn < c.columns) {
            ++c.cursorColumn;
        } else if (insideWindow(c.cursorRow) && c.cursorRow != c.windowBottom) {
            ++c.cursorRow;
            c.cursorColumn = 1;
        }
        break;
    case Code::cursorLeft:
        if (c.cursorColumn > 1) {
            --c.cursorColumn;  // from a pending wrap this lands on the last column
        } else if (insideWindow(c.cursorRow) && c.cursorRow != c.windowTop) {
            --c.cursorRow;
            c.cursorColumn = c.columns;
        }
        break;
    case Code::cursorUp:
        if (insideWindow(c.cursorRow) && c.cursorRow != c.windowTop) {
            --c.cursorRow;
        }
        break;
    case Code::cursorDown:
        if (insideWindow(c.cursorRow) && c.cursorRow != c.windowBottom) {
            ++c.cursorRow;
        }
        break;
    default:
        drawGlyph(ch);
        break;
    }
}

void characterOutput(std::uint8_t ch) {
    if (s().outputRedirected) {
        redirectedCharacter(ch);
    } else {
        screenCharacter(ch);
    }
}

void lineEnd() { characterOutput(Code::carriageReturn); }

// The column the fit rule looks at.
int currentColumn() { return s().outputRedirected ? s().outputColumn : s().cursorColumn; }

bool fits(std::size_t length) {
    if (length >= longItem) {
        return false;
    }
    return static_cast<int>(length) <= s().columns - currentColumn() + 1;
}

// Draws the text on the screen in runs: the printable characters that fit in the rest of the line
// go out with one device call; a code below 32, or the first character after a full line, takes
// the full character output.
void drawText(const std::uint8_t* text, std::size_t length) {
    State& c = s();
    std::size_t i = 0;
    while (i < length) {
        if (text[i] < Code::firstPlain || c.cursorColumn > c.columns) {
            screenCharacter(text[i]);
            ++i;
            continue;
        }
        detail::initialiseScreen();
        const auto room = static_cast<std::size_t>(c.columns - c.cursorColumn + 1);
        std::size_t end = i;
        while (end < length && end - i < room && text[end] >= Code::firstPlain) {
            ++end;
        }
        const auto count = static_cast<std::uint16_t>(end - i);
        video().writeRun(byteOf(c.cursorRow - 1), byteOf(c.cursorColumn - 1), text + i, count,
                         c.drawColour);
        c.cursorColumn = byteOf(c.cursorColumn + count);
        i = end;
    }
}

void outputText(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (s().outputRedirected) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            redirectedCharacter(bytes[i]);
        }
    } else {
        drawText(bytes, text.size());
    }
}

void endAction(PrintEnd end) {
    switch (end) {
    case PrintEnd::none:
        break;
    case PrintEnd::lineEnd:
        lineEnd();
        break;
    case PrintEnd::zone: {
        const int column = currentColumn();
        const int nextZone = ((column - 1) / zoneWidth + 1) * zoneWidth + 1;
        const auto blanks = static_cast<std::size_t>(nextZone - column);
        if (fits(blanks + zoneWidth)) {
            outputText(std::string(blanks, ' '));
        } else {
            lineEnd();
        }
        break;
    }
    }
}

void printItem(std::string_view text, PrintEnd end) {
    if (!fits(text.size()) && currentColumn() > 1) {
        lineEnd();
    }
    outputText(text);
    endAction(end);
    detail::placeHardwareCursor();
}

}  // namespace

// ---- the public operations -------------------------------------------------------------------

void locate(std::span<const Argument> arguments) {
    detail::requireByteArguments(arguments);
    if (arguments.size() > 5) {
        detail::illegalFunctionCall();
    }
    const auto argument = [&](std::size_t i) -> Argument {
        return i < arguments.size() ? arguments[i] : Argument{};
    };
    const Argument row = argument(0);
    const Argument column = argument(1);
    const Argument visible = argument(2);
    const Argument startLine = argument(3);
    const Argument stopLine = argument(4);
    State& c = s();

    if ((visible && *visible > 1) || (startLine && *startLine > lastCursorLine) ||
        (stopLine && *stopLine > lastCursorLine) || (stopLine && !startLine)) {
        detail::illegalFunctionCall();
    }
    if (row) {
        const bool inWindow = *row >= c.windowTop && *row <= c.windowBottom;
        if (*row == 0 || !(inWindow || *row == c.rows)) {
            detail::illegalFunctionCall();
        }
    }
    if (column && (*column < 1 || *column > c.columns)) {
        detail::illegalFunctionCall();
    }

    detail::initialiseScreen();
    if (row) {
        c.cursorRow = byteOf(*row);
    }
    if (column) {
        c.cursorColumn = byteOf(*column);
    }
    if (visible) {
        c.cursorVisible = *visible == 1;
    }
    if (startLine) {
        // A start line alone makes a one-line cursor.
        const int stop = stopLine ? *stopLine : *startLine;
        video().setCursorShape(byteOf(*startLine), byteOf(stop));
    }
    detail::placeHardwareCursor();
}

void locate(int row, int column) {
    const std::array<Argument, 2> arguments{row, column};
    locate(arguments);
}

void printText(std::string_view text, PrintEnd end) { printItem(text, end); }

void printSingle(Single value, PrintEnd end) {
    std::string text = formatSingle(value);
    text += ' ';
    printItem(text, end);
}

void writeSystemOutput(std::string_view text) {
    State& c = s();
    char previous = 0;
    for (const char ch : text) {
        video().teletype(static_cast<std::uint8_t>(ch), c.drawColour);
        if (ch == '\n' && previous == '\r') {
            noteLineEnd();
        }
        previous = ch;
    }
}

}  // namespace Console
