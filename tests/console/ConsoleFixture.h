// The fixture of the console tests: a headless grid and a fake process installed as the devices,
// the console reset before and after each test, and helpers to read the screen in the console's
// 1-based coordinates.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/ConsoleState.h"
#include "console/ConsoleTesting.h"
#include "display/GridVideo.h"
#include "platform/Platform.h"
#include "support/CountingVideo.h"
#include "support/FakeProcess.h"
#include "support/Raised.h"

namespace TestSupport {

using Console::Argument;

// An optional argument left out.
inline const Argument absent{};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Console::resetForTest();
        Platform::Devices devices;
        devices.video = &grid;
        devices.process = &process;
        previous_ = Platform::install(devices);
    }

    void TearDown() override {
        Platform::install(previous_);
        Console::resetForTest();
    }

    // The start hook, then mode 9 as the program selects it.
    void startInMode9() {
        Console::startHook();
        Console::setScreenMode(9);
    }

    // Row text, 1-based.
    std::string row(int r) const { return grid.rowText(r - 1); }
    Platform::GridVideo::Cell cell(int r, int c) const { return grid.cell(r - 1, c - 1); }

    // Checks the logical cursor and that the hardware cursor stands on it (the last column while
    // a wrap is pending).
    void expectCursor(int r, int c) const {
        const Console::State state = Console::state();
        EXPECT_EQ(state.cursorRow, r);
        EXPECT_EQ(state.cursorColumn, c);
        EXPECT_EQ(grid.cursor().row, r - 1);
        EXPECT_EQ(grid.cursor().column, std::min(c, 80) - 1);
    }

    // Fills every row with a letter of its own (row 1 'A', row 2 'B', ...) in attribute 2.
    void fillRows() {
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= 80; ++c) {
                grid.poke(r - 1, c - 1, static_cast<std::uint8_t>('A' + r - 1), 2);
            }
        }
    }

    TestSupport::CountingVideo grid;
    TestSupport::FakeProcess process;

private:
    Platform::Devices previous_{};
};

inline std::string letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

}  // namespace TestSupport
