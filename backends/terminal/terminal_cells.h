// Cells of the terminal backend that hold thin straight lines: which box-drawing character shows
// them. Internal to quarven_terminal; pure functions, so they can be tested on their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "screen/textscreen.h"

namespace quarven {

// A cell's pixels as colour indices, row by row.
using CellPixels = std::array<std::uint8_t, kCellWidth * kCellHeight>;
// A cell's lit pixels, one byte a row, the leftmost pixel in bit 7 (as a font glyph).
using CellPattern = std::array<std::uint8_t, kCellHeight>;

// The pixels just outside a cell along its four edges, as colour indices: the row above, the row
// below, the column to the left and the column to the right. kOffPicture beyond the picture.
struct CellSurround {
    std::array<std::uint8_t, kCellWidth> above{};
    std::array<std::uint8_t, kCellWidth> below{};
    std::array<std::uint8_t, kCellHeight> left{};
    std::array<std::uint8_t, kCellHeight> right{};
};
inline constexpr std::uint8_t kOffPicture = 0xFF;

// A surround all of one colour (kOffPicture: a cell with nothing drawn around it).
inline CellSurround UniformSurround(std::uint8_t colour) {
    CellSurround surround;
    surround.above.fill(colour);
    surround.below.fill(colour);
    surround.left.fill(colour);
    surround.right.fill(colour);
    return surround;
}

// Which of those pixels are lit.
struct LitSurround {
    std::array<bool, kCellWidth> above{};
    std::array<bool, kCellWidth> below{};
    std::array<bool, kCellHeight> left{};
    std::array<bool, kCellHeight> right{};
};

// The box-drawing character for lit pixels that are only thin straight lines: horizontal bands
// of 1 to 3 rows and vertical bands of 1 to 3 columns, each reaching an edge of the cell (across
// at least half of it, or up to a line of the other direction), and their corners, tees and
// crosses. Two 1-pixel lines 2 to 4 pixels apart make a double line. Nothing for anything else:
// diagonals, curves, fills, letters. The lit pixels outside tell a line along the cell's edge
// from the side of a wider area, and show where a line comes in at the cell's very edge.
std::optional<char32_t> ThinLineCharacter(const CellPattern& lit, const LitSurround& outside = {});

// A cell of drawing shown as a box-drawing character: the character and the colour of its line.
struct ThinLineLook {
    char32_t character;
    std::uint8_t ink;
};

// The thin lines of one colour on the ground colour. Pixels of any further colour must fill whole
// rows and columns along the cell's edges (where a filled box ends inside the cell); those are
// left out of the look.
std::optional<ThinLineLook> FindThinLines(const CellPixels& pixels, const CellSurround& surround,
                                          std::uint8_t ground);

}  // namespace quarven
