// Redirected standard output: the bytes written, the output column and its fit rule, the flush at
// every line end, failed writes, and the screen left alone by printing.
#include <string>

#include "ConsoleFixture.h"
#include "console/ConsoleTesting.h"
#include "numeric/testing/NamedCase.h"

using namespace TestSupport;

namespace {

// Prints with standard output redirected, so the text goes to a fake process that records bytes,
// write calls and flushes, and not to the screen. The fit rule then works on
// Console::state().outputColumn, which is counted apart from the screen cursor. Mode and locate
// calls still reach the video device, and the last test mixes both to show that the two do not
// disturb each other.
class RedirectedConsole : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // This has to come before startHook, which is where the redirection is detected.
        process.outputIsConsole = false;
        Console::startHook();
    }
};

struct ByteCase : TestSupport::NamedCase {
    std::string first;  // printed with PrintEnd::none
    std::string second;  // printed with PrintEnd::lineEnd
    std::string bytes;
};

class RedirectedBytes : public RedirectedConsole, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(RedirectedBytes, AreWrittenOneByteAtATime) {
    const ByteCase& c = GetParam();
    Console::printText(c.first, PrintEnd::none);
    Console::printText(c.second, PrintEnd::lineEnd);
    EXPECT_EQ(process.output, c.bytes);
    // As many writes as bytes means that each write carried a single byte.
    EXPECT_EQ(static_cast<std::size_t>(process.writes), c.bytes.size());
    EXPECT_EQ(Console::state().outputColumn, 1);
}

// After 75 characters a 7-character item would end in column 82, so a CR LF goes first; after 73
// it ends exactly in column 80 and stays. An item of 100 from column 1 is not broken, because no
// wrap is inserted inside an item.
INSTANTIATE_TEST_SUITE_P(
    Console, RedirectedBytes,
    ::testing::Values(ByteCase{"LineEndIsReturnLineFeed", "ab", "c", "abc\r\n"},
                      ByteCase{"EmptyLine", "", "", "\r\n"},
                      ByteCase{"LineFeedAndReturnBothBecomeCrLf", "a\nb\rc", "", "a\r\nb\r\nc\r\n"},
                      ByteCase{"TooLongItemMovesToANewLine", std::string(75, 'x'), "1234567",
                               std::string(75, 'x') + "\r\n1234567\r\n"},
                      ByteCase{"ExactFitStaysOnTheLine", std::string(73, 'x'), "1234567",
                               std::string(73, 'x') + "1234567\r\n"},
                      ByteCase{"NoWrapInsideALongItem", "", std::string(100, 'w'),
                               std::string(100, 'w') + "\r\n"},
                      ByteCase{"ControlBytesPassThrough", "\a\x0c\x1c", "", "\a\x0c\x1c\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RedirectedConsole, OutputColumnCountsPrintedBytesAndResetsAtLineControls) {
    Console::printText("abcd", PrintEnd::none);
    EXPECT_EQ(Console::state().outputColumn, 5);
    Console::printText("\x0b", PrintEnd::none);
    EXPECT_EQ(Console::state().outputColumn, 1);
    Console::printText(std::string(300, 'z'), PrintEnd::none);
    EXPECT_EQ(Console::state().outputColumn, 255);  // saturates, never wraps back to the start
    process.output.clear();
    Console::printText("q", PrintEnd::none);
    // With the column held at 255 even one character does not fit, so a new line comes first.
    EXPECT_EQ(process.output, "\r\nq");
}

TEST_F(RedirectedConsole, EveryLineEndFlushesWhatWasWritten) {
    Console::printText("one", PrintEnd::lineEnd);
    EXPECT_EQ(process.flushedLength, process.output.size());
    Console::printText("two", PrintEnd::none);
    // Five is the length of "one\r\n"; "two" is written but waits for the next line end.
    EXPECT_EQ(process.flushedLength, 5u);
    Console::printText("", PrintEnd::lineEnd);
    EXPECT_EQ(process.flushedLength, process.output.size());
}

TEST_F(RedirectedConsole, FailedWriteOrFlushRaisesDeviceError) {
    process.failWrite = true;
    EXPECT_EQ(raisedBy([] { Console::printText("a", PrintEnd::none); }), ErrorCodes::deviceIoError);
    // The write failure is cleared so that the second error can only come from the flush, which
    // needs a line end to happen.
    process.failWrite = false;
    process.failFlush = true;
    EXPECT_EQ(raisedBy([] { Console::printText("a", PrintEnd::lineEnd); }),
              ErrorCodes::deviceIoError);
}

TEST_F(RedirectedConsole, PrintingLeavesTheScreenAloneButModesStillActOnIt) {
    grid.poke(0, 0, 'k', 7);
    grid.clearDamage();
    Console::printText("banner", PrintEnd::lineEnd);
    Console::printSingle(Single{0x3F800000u}, PrintEnd::lineEnd);
    EXPECT_FALSE(grid.damage().any());
    EXPECT_EQ(grid.cursorChanges(), 0);
    EXPECT_EQ(grid.pagesSelected(), 0);
    EXPECT_FALSE(Console::state().screenUsed);

    Console::setScreenMode(9);
    Console::setColor(4);
    Console::locate(5, 1);
    Console::printText("Progress: ", PrintEnd::lineEnd);
    EXPECT_EQ(grid.videoMode(), 0x10);
    // Setting the mode blanked the screen, the 'k' included, and "Progress: " is not on row 5
    // because it went to the output; the cursor stays where locate put it.
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(row(r), std::string(80, ' ')) << r;
    }
    expectCursor(5, 1);
}

}  // namespace
