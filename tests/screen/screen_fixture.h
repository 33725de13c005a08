// Shared set-up of the screen tests: a headless platform and a text screen with the font
// loaded, plus small pixel helpers. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "backends/headless/headless_platform.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace quarven {

class ScreenTest : public ::testing::Test {
  protected:
    ScreenTest() {
        screen.platform = &platform;
        LoadFont(screen);
    }

    std::uint8_t Pixel(int x, int y) { return platform.Frame().At(x, y); }

    // True when bit (x, y) of the glyph of `code` in the console font is set.
    static bool GlyphBit(std::uint8_t code, int x, int y) {
        return (kConsoleFont[code * 16u + static_cast<unsigned>(y)] & (0x80 >> x)) != 0;
    }

    // Checks that cell (column, row) shows glyph `code` with its 1 bits in `lit` and its 0 bits
    // in `unlit`.
    void ExpectCell(int column, int row, std::uint8_t code, int lit, int unlit) {
        int wrong = 0;
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                const int expected = GlyphBit(code, x, y) ? lit : unlit;
                if (Pixel(8 * column + x, 16 * row + y) != expected) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "cell (" << column << ", " << row << ") glyph " << int{code};
    }

    HeadlessPlatform platform;
    TextScreen screen;
    Keyboard keyboard;
};

}  // namespace quarven
