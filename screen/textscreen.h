// The 80 x 30 grid of 8 x 16 character cells on the 640 x 480 picture: font, the two text
// writers, cell clearing, framed boxes, double-size titles, palette and colour choices, and
// reading text back. Draws through Platform only; never includes a backend or anything of ui/.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console_font.h"
#include "screen/platform.h"

namespace quarven {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 30;  // row 30 lies just below the picture; writes there show nothing
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kMaxTextLength = 80;  // every text operation uses at most this many characters

// Colour indices with fixed roles on every screen.
inline constexpr int kBoxInsideIndex = 0;         // inside of boxes, ground of glyph-writer text
inline constexpr int kStatusStripIndex = 2;       // ground of the file status strip
inline constexpr int kBackgroundIndex = 3;        // screen background
inline constexpr int kOrangeIndex = 4;            // headings, conductors
inline constexpr int kWhiteIndex = 15;            // frames, glyph-writer text
inline constexpr std::uint8_t kOrangeValue = 38;  // 6-bit value given to register 4

// Attribute values of WriteAttrText that lay down a strip before drawing.
inline constexpr std::uint8_t kBackgroundStripAttribute = 156;  // strip of 3, then XOR 12
inline constexpr std::uint8_t kStatusStripAttribute = 157;      // strip of 2, then XOR 13
// Attribute values of WriteAttrText that draw straight onto the picture.
inline constexpr std::uint8_t kWhiteTextAttribute = kWhiteIndex;  // colour 15 on colour 0
inline constexpr std::uint8_t kPromptAttribute = 14;              // colour 14 on colour 0
// XOR 7 (bits 4 to 6 are not looked at): the background 3 under the glyphs turns orange 4.
inline constexpr std::uint8_t kOrangeOverBackgroundAttribute = 151;
static_assert((kOrangeOverBackgroundAttribute & 15) == (kBackgroundIndex ^ kOrangeIndex));

// Scratch glyphs rewritten by BigTitle for each letter: upper-left, upper-right, lower-left,
// lower-right quarter of the doubled letter.
inline constexpr std::uint8_t kTitleGlyphFirst = 250;
inline constexpr std::uint8_t kFullBlock = 219;

// 6-bit palette values (rrggbb, see PaletteToRgb) for the two user colour choices 0..15.
inline constexpr std::array<std::uint8_t, 16> kBackgroundPalette{0,  1, 20, 4,  21, 5,  56, 48,
                                                                 24, 8, 40, 17, 49, 33, 41, 57};
inline constexpr std::array<std::uint8_t, 16> kMenuPalette{24, 2,  42, 35, 32, 4,  28, 5,
                                                           1,  17, 33, 25, 41, 43, 21, 29};

// 256 glyphs of 16 bytes, one byte per pixel row from the top, bit 7 the leftmost pixel.
using FontTable = std::array<std::uint8_t, kFontTableBytes>;

// The character code last written into each cell, row-major; a cleared cell holds a space.
using CellGrid = std::array<char, kColumns * kRows>;
constexpr CellGrid BlankCells() {
    CellGrid cells{};
    cells.fill(' ');
    return cells;
}

// Strings are code page 437 bytes: a char value 0..255 is the glyph number.
struct TextScreen {
    Platform* platform = nullptr;
    FontTable font_table{};
    // Bits 0..3 the colour index; bit 7 selects exclusive-or drawing; bits 4..6 are ignored.
    std::uint8_t text_attribute = 15;
    int background_colour = 11;  // index into kBackgroundPalette
    int menu_colour = 2;         // index into kMenuPalette
    CellGrid cells = BlankCells();
};

// Copies the console font into font_table. Called once at start-up.
void LoadFont(TextScreen& screen);

// Draws text from cell (column, row) rightwards, opaque: glyph bits colour 15, the rest colour 0.
// Nothing wraps; cells outside the grid are skipped. Leaves text_attribute alone.
void PutGlyphs(TextScreen& screen, int column, int row, std::string_view text);

// Draws text from (column, row) in text_attribute: below 128 the cell is replaced (glyph bits
// in the colour, the rest 0); from 128 glyph bits XOR their colour into the pixels and 0 bits
// leave them. Attributes 156 and 157 first lay a strip of colour 3 or 2 under the text.
void WriteAttrText(TextScreen& screen, int column, int row, std::string_view text);

// Fills the cells of columns left..right and rows top..bottom (inclusive) with the colour.
void ClearCells(TextScreen& screen, int colour, int left, int top, int right, int bottom);

// Fills the pixel rectangle (x1, y1)-(x2, y2), corners inclusive, with colour 0 and draws two
// 1-pixel frames in colour 15, inset by 5 and by 8 pixels.
void FramedBox(TextScreen& screen, int x1, int y1, int x2, int y2);

// Double-size text (up to 38 characters) on rows row and row + 1, centred on the 80 columns at
// columns 40 - n .. 39 + n, in a FramedBox. Rewrites the scratch glyphs 250..253. The cell grid
// records each letter in the upper-left cell of its four, so text dumps stay readable.
void BigTitle(TextScreen& screen, int row, std::string_view text);

// Sets a palette register to a 6-bit value. Any register but 0 also sets the border to the
// background choice.
void SetPaletteEntry(TextScreen& screen, int palette_register, std::uint8_t value);

// Whole-screen clear to colour 3 (register 0 then shows the menu colour) or colour 0 (register 0
// shows the background colour), then the clock; leaves text_attribute at 156.
void ClearScreen(TextScreen& screen, int colour);

// Loads registers 0 and 3 from the two colour choices and shows "Colour" and the number at
// (35, 25) on a strip of strip_colour (0 or 3) over columns 34..44. The caller must clear the
// line editor's file-status-shown flag afterwards, so the next file status erase spares it.
void ApplyColours(TextScreen& screen, int number, int strip_colour);

// The characters of count cells from (column, row) rightwards, exactly count characters;
// cells that show no glyph, or lie outside the grid, read as spaces.
std::string ReadCells(const TextScreen& screen, int column, int row, int count);

// The grid as 30 lines of 80 characters in UTF-8, each ending in a newline; cells without a
// glyph are spaces.
std::string GridAsText(const TextScreen& screen);

}  // namespace quarven
