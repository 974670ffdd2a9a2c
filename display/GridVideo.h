// The headless display: an 80 x 25 grid of character cells (character + attribute) with the cursor,
// mode, page and palette state of the video adapter. It is the screen of every unit test and the
// screen when the process has no terminal; the terminal display holds one as its model and renders
// it, reading and clearing the damage record after each flush.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "platform/Video.h"

namespace Platform {

class GridVideo : public VideoDevice {
public:
    static constexpr int rowCount = 25;
    static constexpr int columnCount = 80;

    struct Cell {
        std::uint8_t character = ' ';
        std::uint8_t attribute = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    struct CursorShape {
        std::uint8_t startLine = 6;
        std::uint8_t stopLine = 7;
        friend bool operator==(const CursorShape&, const CursorShape&) = default;
    };

    // What changed since the renderer last looked, as far as it redraws: rows with changed cells,
    // whether the whole grid was cleared by a mode change, and whether the palette changed (which
    // recolours every row). The cursor and the page are not drawn, so they leave no damage.
    struct Damage {
        std::bitset<rowCount> rows;
        bool cleared = false;
        bool palette = false;
        bool any() const { return rows.any() || cleared || palette; }
    };

    // A grid as the machine leaves it to a program: the given video mode, blank cells in light grey
    // (attribute 7), the cursor at the top-left cell. `colourDisplay` false stands for a display
    // that cannot show the graphics mode 10h.
    explicit GridVideo(std::uint8_t startVideoMode = 3, bool colourDisplay = true);

    VideoState readVideoState() override;
    bool supportsVideoMode(std::uint8_t videoMode) override;
    void setVideoMode(std::uint8_t videoMode) override;
    void setPalette(const Palette& colours, std::uint8_t border) override;
    void setPaletteEntry(std::uint8_t attribute, std::uint8_t colour) override;
    void selectPage(std::uint8_t page) override;
    CursorState readCursor() override;
    void setCursorPosition(std::uint8_t row, std::uint8_t column) override;
    void setCursorShape(std::uint8_t startLine, std::uint8_t stopLine) override;
    void writeRun(std::uint8_t row, std::uint8_t column, const std::uint8_t* characters,
                  std::uint16_t count, std::uint8_t attribute) override;
    void scrollUp(std::uint8_t lines, std::uint8_t fillAttribute, std::uint8_t top,
                  std::uint8_t left, std::uint8_t bottom, std::uint8_t right) override;
    void teletype(std::uint8_t character, std::uint8_t attribute) override;
    void beep() override;
    void flush() override;

    // Read access, 0-based. A cell outside the grid reads as a blank of attribute 0.
    Cell cell(int row, int column) const;
    // The characters of one row as text (80 bytes).
    std::string rowText(int row) const;
    std::uint8_t videoMode() const { return mode_; }
    const Palette& palette() const { return palette_; }
    std::uint8_t border() const { return border_; }
    CursorState cursor() const;
    CursorShape cursorShape() const { return shape_; }
    std::uint8_t activePage() const { return page_; }
    bool colourDisplay() const { return colourDisplay_; }

    // Puts a character into a cell directly, as something drawn before the program started.
    void poke(int row, int column, std::uint8_t character, std::uint8_t attribute);

    const Damage& damage() const { return damage_; }
    void clearDamage() { damage_ = Damage{}; }

protected:
    // Blank every cell with the attribute; marks the grid cleared.
    void clearGrid(std::uint8_t attribute);

private:
    void advanceTeletypeLine();

    std::array<std::array<Cell, columnCount>, rowCount> cells_{};
    std::uint8_t mode_;
    bool colourDisplay_;
    Palette palette_{};
    std::uint8_t border_ = 0;
    std::uint8_t page_ = 0;
    std::uint8_t cursorRow_ = 0;
    std::uint8_t cursorColumn_ = 0;
    CursorShape shape_{};
    Damage damage_{};
};

}  // namespace Platform
