// The character grid on the indexed picture: glyph writers, cell clearing, boxes, double-size
// titles, palette and colour choices, reading back. Draws through Platform; no backend, no ui/.
#include "screen/textscreen.h"

#include <algorithm>
#include <cstddef>

#include "screen/clock.h"
#include "screen/cp437.h"

namespace quarven {
namespace {

constexpr std::string_view FirstCharacters(std::string_view text) {
    return text.substr(0, std::min<std::size_t>(text.size(), kMaxTextLength));
}

bool InGrid(int column, int row) {
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

void SetCell(TextScreen& screen, int column, int row, char code) {
    if (InGrid(column, row)) screen.cells[static_cast<std::size_t>(row * kColumns + column)] = code;
}

Framebuffer& FrameOf(TextScreen& screen) {
    return screen.platform->Frame();
}

const std::uint8_t* Glyph(const TextScreen& screen, char code) {
    return &screen.font_table[static_cast<std::size_t>(static_cast<unsigned char>(code)) * 16];
}

// Fills the pixel rectangle (x1, y1)-(x2, y2), corners inclusive, clipped to the picture.
void FillPixels(Framebuffer& frame, int colour, int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, Framebuffer::kWidth - 1);
    y2 = std::min(y2, Framebuffer::kHeight - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) {
        std::fill_n(&frame.At(x1, y), x2 - x1 + 1, static_cast<std::uint8_t>(colour & 15));
    }
    frame.changed = true;
}

void OutlinePixels(Framebuffer& frame, int colour, int x1, int y1, int x2, int y2) {
    FillPixels(frame, colour, x1, y1, x2, y1);
    FillPixels(frame, colour, x1, y2, x2, y2);
    FillPixels(frame, colour, x1, y1, x1, y2);
    FillPixels(frame, colour, x2, y1, x2, y2);
}

// The cells that the pixel rectangle touches show no glyph any more.
void BlankCellsUnder(TextScreen& screen, int x1, int y1, int x2, int y2) {
    for (int row = std::max(y1 / kCellHeight, 0); row <= std::min(y2 / kCellHeight, kRows - 1);
         ++row) {
        for (int column = std::max(x1 / kCellWidth, 0);
             column <= std::min(x2 / kCellWidth, kColumns - 1); ++column) {
            SetCell(screen, column, row, ' ');
        }
    }
}

// Draws one glyph into a cell. Opaque: 1 bits take `colour`, 0 bits colour 0. Exclusive-or:
// 1 bits flip the pixel's index by `colour`, 0 bits leave it.
void DrawGlyph(TextScreen& screen, int column, int row, char code, int colour, bool exclusive_or) {
    if (column < 0 || column >= kColumns) return;
    Framebuffer& frame = FrameOf(screen);
    const std::uint8_t* glyph = Glyph(screen, code);
    const auto ink = static_cast<std::uint8_t>(colour & 15);
    for (int j = 0; j < kCellHeight; ++j) {
        int y = row * kCellHeight + j;
        if (y < 0 || y >= Framebuffer::kHeight) continue;
        std::uint8_t* pixel = &frame.At(column * kCellWidth, y);
        for (int b = 0; b < kCellWidth; ++b) {
            bool lit = (glyph[j] & (0x80 >> b)) != 0;
            if (exclusive_or) {
                if (lit) pixel[b] ^= ink;
            } else {
                pixel[b] = lit ? ink : 0;
            }
        }
    }
    frame.changed = true;
    SetCell(screen, column, row, code);
}

// Each bit of a nibble becomes two pixels: bit value b gives 3 b^2 (1, 2, 4, 8 -> 3, 12, 48, 192).
constexpr std::uint8_t WidenNibble(int nibble) {
    int wide = 0;
    for (int b = 1; b <= 8; b <<= 1) {
        if ((nibble & b) != 0) wide |= 3 * b * b;
    }
    return static_cast<std::uint8_t>(wide);
}

// Builds the four quarters of the doubled glyph of `code` in the scratch glyphs 250..253.
void BuildTitleGlyphs(TextScreen& screen, char code) {
    std::array<std::uint8_t, 16> source{};
    std::copy_n(Glyph(screen, code), 16, source.begin());
    for (int k = 0; k < 16; ++k) {
        int lower = k / 8;  // source rows 0..7 fill the upper pair, 8..15 the lower pair
        auto left = static_cast<std::size_t>(kTitleGlyphFirst + 2 * lower) * 16;
        auto right = left + 16;
        auto target_row = static_cast<std::size_t>(2 * (k % 8));
        std::uint8_t left_byte = WidenNibble(source[static_cast<std::size_t>(k)] >> 4);
        std::uint8_t right_byte = WidenNibble(source[static_cast<std::size_t>(k)] & 15);
        screen.font_table[left + target_row] = left_byte;
        screen.font_table[left + target_row + 1] = left_byte;
        screen.font_table[right + target_row] = right_byte;
        screen.font_table[right + target_row + 1] = right_byte;
    }
}

}  // namespace

void LoadFont(TextScreen& screen) {
    screen.font_table = kConsoleFont;
}

void PutGlyphs(TextScreen& screen, int column, int row, std::string_view text) {
    text = FirstCharacters(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        DrawGlyph(screen, column + static_cast<int>(i), row, text[i], kWhiteIndex, false);
    }
}

void WriteAttrText(TextScreen& screen, int column, int row, std::string_view text) {
    text = FirstCharacters(text);
    const int n = static_cast<int>(text.size());
    const std::uint8_t attribute = screen.text_attribute;
    if (attribute == kBackgroundStripAttribute) {
        ClearCells(screen, kBackgroundIndex, column, row, column + n - 1, row);
    } else if (attribute == kStatusStripAttribute) {
        ClearCells(screen, kStatusStripIndex, column, row, column + n - 1, row);
    }
    const bool exclusive_or = attribute >= 128;
    for (int k = 0; k < n; ++k) {
        DrawGlyph(screen, column + k, row, text[static_cast<std::size_t>(k)], attribute & 15,
                  exclusive_or);
    }
}

void ClearCells(TextScreen& screen, int colour, int left, int top, int right, int bottom) {
    const int x1 = kCellWidth * left;
    const int y1 = kCellHeight * top;
    const int x2 = kCellWidth * right + kCellWidth - 1;
    const int y2 = kCellHeight * bottom + kCellHeight - 1;
    FillPixels(FrameOf(screen), colour, x1, y1, x2, y2);
    if (x1 <= x2 && y1 <= y2) BlankCellsUnder(screen, x1, y1, x2, y2);
}

void FramedBox(TextScreen& screen, int x1, int y1, int x2, int y2) {
    Framebuffer& frame = FrameOf(screen);
    FillPixels(frame, kBoxInsideIndex, x1, y1, x2, y2);
    if (x1 <= x2 && y1 <= y2) BlankCellsUnder(screen, x1, y1, x2, y2);
    OutlinePixels(frame, kWhiteIndex, x1 + 5, y1 + 5, x2 - 5, y2 - 5);
    OutlinePixels(frame, kWhiteIndex, x1 + 8, y1 + 8, x2 - 8, y2 - 8);
}

void BigTitle(TextScreen& screen, int row, std::string_view text) {
    text = FirstCharacters(text);
    const int n = static_cast<int>(text.size());
    const int odd = n % 2;
    const int h = (38 - n + odd) / 2;  // exact: 38 - n + odd is even
    const int x0 = 16 * h - 8 * odd;   // = 8 (38 - n)
    FramedBox(screen, x0, 16 * row - 14, x0 + 16 * n + 30, 16 * row + 42);

    constexpr char kUpper[] = {static_cast<char>(kTitleGlyphFirst),
                               static_cast<char>(kTitleGlyphFirst + 1), '\0'};
    constexpr char kLower[] = {static_cast<char>(kTitleGlyphFirst + 2),
                               static_cast<char>(kTitleGlyphFirst + 3), '\0'};
    for (int i = 1; i <= n; ++i) {
        const char letter = text[static_cast<std::size_t>(i - 1)];
        // The scratch glyphs are shared, so each letter is drawn before the next is built.
        BuildTitleGlyphs(screen, letter);
        const int column = 2 * i + 2 * h - odd;  // the first letter lands on column 40 - n
        PutGlyphs(screen, column, row, kUpper);
        PutGlyphs(screen, column, row + 1, kLower);
        SetCell(screen, column, row, letter);
        SetCell(screen, column + 1, row, ' ');
        SetCell(screen, column, row + 1, ' ');
        SetCell(screen, column + 1, row + 1, ' ');
    }
}

void SetPaletteEntry(TextScreen& screen, int palette_register, std::uint8_t value) {
    Framebuffer& frame = FrameOf(screen);
    frame.palette[static_cast<std::size_t>(palette_register & 15)] = value & 63;
    if (palette_register != 0) {
        frame.border = kBackgroundPalette[static_cast<std::size_t>(screen.background_colour & 15)];
    }
    frame.changed = true;
}

void ClearScreen(TextScreen& screen, int colour) {
    const std::uint8_t register_0 =
        colour == kBackgroundIndex
            ? kMenuPalette[static_cast<std::size_t>(screen.menu_colour & 15)]
            : kBackgroundPalette[static_cast<std::size_t>(screen.background_colour & 15)];
    SetPaletteEntry(screen, 0, register_0);
    ClearCells(screen, colour, 0, 0, kColumns - 1, kRows - 1);
    ShowClock(screen);
}

void ApplyColours(TextScreen& screen, int number, int strip_colour) {
    SetPaletteEntry(screen, 0, kMenuPalette[static_cast<std::size_t>(screen.menu_colour & 15)]);
    SetPaletteEntry(screen, kBackgroundIndex,
                    kBackgroundPalette[static_cast<std::size_t>(screen.background_colour & 15)]);
    ClearCells(screen, strip_colour, 34, 25, 44, 25);
    // XOR 15 over a strip of 0, or XOR 12 over a strip of 3: white either way.
    screen.text_attribute = static_cast<std::uint8_t>(143 - strip_colour);
    WriteAttrText(screen, 35, 25, "Colour" + NumberText(number, ' '));
}

std::string ReadCells(const TextScreen& screen, int column, int row, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        const int c = column + k;
        const char code =
            InGrid(c, row) ? screen.cells[static_cast<std::size_t>(row * kColumns + c)] : ' ';
        text += code == '\0' ? ' ' : code;  // glyph 0 is blank
    }
    return text;
}

std::string GridAsText(const TextScreen& screen) {
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        text += Cp437ToUtf8(ReadCells(screen, 0, row, kColumns));
        text += '\n';
    }
    return text;
}

}  // namespace quarven
