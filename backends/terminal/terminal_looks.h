// What each cell of the picture shows in a text terminal: a glyph of the console font in two
// colours, a box-drawing character for thin lines, or block elements for other drawing. Internal
// to quarven_terminal; pure functions of the picture, so they can be tested on their own.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/framebuffer.h"

namespace quarven {

// A cell as the terminal shows it: a character in an ink colour on a ground colour, both colour
// indices of the picture.
struct CellLook {
    char32_t character = U' ';
    std::uint8_t ink = 0;
    std::uint8_t ground = 0;
    bool drawing = false;  // shown by block elements: no glyph in two colours
    bool operator==(const CellLook&) const = default;
};

// The look of the cell at (column, row) from its pixels; the pixels around it tell thin lines
// from the sides of wider areas.
CellLook LookOfCell(const Framebuffer& frame, int column, int row);

// Finds the letters of double-size titles among the cells of `looks` (row by row, the whole
// grid) shown as drawing. Each takes four cells; the letter goes into the upper-left one, the
// other three show its ground.
void ReadTitleLetters(const Framebuffer& frame, std::vector<CellLook>& looks);

}  // namespace quarven
