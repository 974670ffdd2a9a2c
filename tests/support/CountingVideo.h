// The headless grid with counters of the device calls, for tests that check what was (or was not)
// done to the display.
#pragma once

#include <cstdint>

#include "display/GridVideo.h"

namespace TestSupport {

class CountingVideo : public Platform::GridVideo {
public:
    using GridVideo::GridVideo;

    int beeps() const { return beeps_; }
    int pagesSelected() const { return pagesSelected_; }
    int modesSet() const { return modesSet_; }
    int palettesSet() const { return palettesSet_; }
    int flushes() const { return flushes_; }
    // Moves of the cursor and changes of its shape (the damage record leaves them out).
    int cursorChanges() const { return cursorChanges_; }

    void setVideoMode(std::uint8_t videoMode) override {
        ++modesSet_;
        GridVideo::setVideoMode(videoMode);
    }
    void setPalette(const Platform::Palette& colours, std::uint8_t border) override {
        ++palettesSet_;
        GridVideo::setPalette(colours, border);
    }
    void selectPage(std::uint8_t page) override {
        ++pagesSelected_;
        GridVideo::selectPage(page);
    }
    void setCursorPosition(std::uint8_t row, std::uint8_t column) override {
        ++cursorChanges_;
        GridVideo::setCursorPosition(row, column);
    }
    void setCursorShape(std::uint8_t startLine, std::uint8_t stopLine) override {
        ++cursorChanges_;
        GridVideo::setCursorShape(startLine, stopLine);
    }
    void beep() override {
        ++beeps_;
        GridVideo::beep();
    }
    void flush() override {
        ++flushes_;
        GridVideo::flush();
    }

private:
    int beeps_ = 0;
    int pagesSelected_ = 0;
    int modesSet_ = 0;
    int palettesSet_ = 0;
    int flushes_ = 0;
    int cursorChanges_ = 0;
};

}  // namespace TestSupport
