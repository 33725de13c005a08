// Reads the picture cell by cell as a terminal shows it: each 8 x 16 cell as a glyph of the
// console font in two colours, or as box-drawing lines or block elements where it holds drawing.
// Pure; no terminal calls.
#include "backends/terminal/terminal_looks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "backends/terminal/terminal_cells.h"
#include "screen/console_font.h"
#include "screen/cp437.h"
#include "screen/textscreen.h"

namespace quarven {
namespace {

using Pattern = CellPattern;

struct PatternHash {
    std::size_t operator()(const Pattern& pattern) const {
        std::uint64_t upper = 0;
        std::uint64_t lower = 0;
        std::memcpy(&upper, pattern.data(), 8);
        std::memcpy(&lower, pattern.data() + 8, 8);
        return std::hash<std::uint64_t>{}(upper * 0x9E3779B97F4A7C15ull ^ lower);
    }
};

// Every glyph of the console font by its pixels. Where glyphs share their pixels the printable
// one wins (space over glyphs 0 and 255).
class GlyphIndex {
  public:
    GlyphIndex() {
        auto add = [this](int code) {
            Pattern pattern{};
            std::copy_n(kConsoleFont.begin() + code * kCellHeight, kCellHeight, pattern.begin());
            by_pattern_.emplace(pattern, static_cast<std::uint8_t>(code));
        };
        for (int code = 32; code < 256; ++code)
            add(code);
        for (int code = 0; code < 32; ++code)
            add(code);
    }
    std::optional<std::uint8_t> Find(const Pattern& pattern) const {
        const auto found = by_pattern_.find(pattern);
        if (found == by_pattern_.end()) return std::nullopt;
        return found->second;
    }

  private:
    std::unordered_map<Pattern, std::uint8_t, PatternHash> by_pattern_;
};

// Block elements by lit quarter: bit 0 upper left, 1 upper right, 2 lower left, 3 lower right.
constexpr std::array<char32_t, 16> kQuarterBlocks{
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
constexpr char32_t kMediumShade = U'\u2592';
constexpr int kQuarterWidth = kCellWidth / 2;
constexpr int kQuarterHeight = kCellHeight / 2;
// A quarter counts as ink when a quarter of its pixels are ink (a doubled font pixel is 4 of
// 32), or when a line crosses it: 1-pixel frames must not vanish.
constexpr int kQuarterInkPixels = kQuarterWidth * kQuarterHeight / 4;
// All four quarters lit with this little ink and no line through any is a pattern fill (the
// dielectric's cross-hatch), shown as a shade.
constexpr int kShadeMaxInkPixels = kCellWidth * kCellHeight * 2 / 5;
// A slanting 1-pixel line crosses a quarter with at least this many pixels.
constexpr int kSlantQuarterPixels = 2;
// ... and runs across at least this many rows and columns of the cell.
constexpr int kSlantMinSpan = 3;

CellPixels PixelsOf(const Framebuffer& frame, int column, int row) {
    CellPixels pixels{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            pixels[static_cast<std::size_t>(y * kCellWidth + x)] =
                frame.At(column * kCellWidth + x, row * kCellHeight + y) & 15;
        }
    }
    return pixels;
}

// The pixels around a cell, kOffPicture beyond the picture's edges.
CellSurround SurroundOf(const Framebuffer& frame, int column, int row) {
    auto at = [&](int x, int y) -> std::uint8_t {
        if (x < 0 || y < 0 || x >= Framebuffer::kWidth || y >= Framebuffer::kHeight) {
            return kOffPicture;
        }
        return frame.At(x, y) & 15;
    };
    const int left = column * kCellWidth;
    const int top = row * kCellHeight;
    CellSurround surround;
    for (int x = 0; x < kCellWidth; ++x) {
        surround.above[static_cast<std::size_t>(x)] = at(left + x, top - 1);
        surround.below[static_cast<std::size_t>(x)] = at(left + x, top + kCellHeight);
    }
    for (int y = 0; y < kCellHeight; ++y) {
        surround.left[static_cast<std::size_t>(y)] = at(left - 1, top + y);
        surround.right[static_cast<std::size_t>(y)] = at(left + kCellWidth, top + y);
    }
    return surround;
}

Pattern PatternOf(const CellPixels& pixels, std::uint8_t colour) {
    Pattern pattern{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (pixels[static_cast<std::size_t>(y * kCellWidth + x)] == colour) {
                pattern[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
    }
    return pattern;
}

// True when the ink runs across several rows and columns: a slanting line rather than the end
// of a straight one that reaches a pixel or two into the cell.
bool IsSlanting(const CellPixels& pixels, std::uint8_t ground) {
    std::array<bool, kCellWidth> columns{};
    std::array<bool, kCellHeight> rows{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (pixels[static_cast<std::size_t>(y * kCellWidth + x)] == ground) continue;
            columns[static_cast<std::size_t>(x)] = true;
            rows[static_cast<std::size_t>(y)] = true;
        }
    }
    return std::count(columns.begin(), columns.end(), true) >= kSlantMinSpan &&
           std::count(rows.begin(), rows.end(), true) >= kSlantMinSpan;
}

// Drawing: the most common colour is the ground. Thin straight lines are shown as box-drawing
// characters in their colour. Anything else takes the most common of the other colours for its
// ink, every pixel off the ground counting as ink, and lights each quarter of the cell with ink.
// A thin slanting line lights no quarter by those rules; it lights the quarters it crosses, so
// that a pointer or a hatch stroke shows as a staircase of quarter blocks.
CellLook DrawingLook(const CellPixels& pixels, const CellSurround& surround, std::uint8_t ground,
                     std::uint8_t ink) {
    if (const std::optional<ThinLineLook> lines = FindThinLines(pixels, surround, ground)) {
        return CellLook{lines->character, lines->ink, ground, true};
    }
    int mask = 0;
    int ink_pixels = 0;
    bool any_line = false;
    std::array<int, 4> quarter_ink{};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int left = (quarter % 2) * kQuarterWidth;
        const int top = (quarter / 2) * kQuarterHeight;
        int count = 0;
        std::array<int, kQuarterWidth> column_ink{};
        bool line = false;
        for (int y = top; y < top + kQuarterHeight; ++y) {
            int row_ink = 0;
            for (int x = left; x < left + kQuarterWidth; ++x) {
                if (pixels[static_cast<std::size_t>(y * kCellWidth + x)] == ground) continue;
                ++count;
                ++row_ink;
                ++column_ink[static_cast<std::size_t>(x - left)];
            }
            line = line || row_ink == kQuarterWidth;
        }
        for (int n : column_ink)
            line = line || n == kQuarterHeight;
        if (count >= kQuarterInkPixels || line) mask |= 1 << quarter;
        quarter_ink[static_cast<std::size_t>(quarter)] = count;
        ink_pixels += count;
        any_line = any_line || line;
    }
    if (mask == 0 && IsSlanting(pixels, ground)) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            if (quarter_ink[static_cast<std::size_t>(quarter)] >= kSlantQuarterPixels) {
                mask |= 1 << quarter;
            }
        }
    }
    if (mask == 15 && !any_line && ink_pixels <= kShadeMaxInkPixels) {
        return CellLook{kMediumShade, ink, ground, true};
    }
    return CellLook{kQuarterBlocks[static_cast<std::size_t>(mask)], ink, ground, true};
}

// The look of a cell from its pixels; the pixels around it tell thin lines from the sides of
// wider areas.
CellLook LookOf(const GlyphIndex& glyphs, const CellPixels& pixels, const CellSurround& surround) {
    std::array<int, 16> counts{};
    for (std::uint8_t p : pixels)
        ++counts[p];
    std::array<std::uint8_t, 16> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint8_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
    const std::uint8_t ground = order[0];
    const std::uint8_t ink = order[1];
    if (counts[ink] == 0) return CellLook{U' ', ground, ground};
    if (counts[ground] + counts[ink] == kCellWidth * kCellHeight) {
        if (auto code = glyphs.Find(PatternOf(pixels, ink))) {
            return CellLook{kCp437Unicode[*code], ink, ground};
        }
        if (auto code = glyphs.Find(PatternOf(pixels, ground))) {
            return CellLook{kCp437Unicode[*code], ground, ink};
        }
    }
    return DrawingLook(pixels, surround, ground, ink);
}

// A letter of a double-size title: the 16 x 32 pixels from cell (column, row) are a font glyph
// with every pixel doubled both ways, in two colours. Blocks of a quarter resolution would make
// such letters unreadable, so the letter is shown in the upper-left cell of its four.
std::optional<CellLook> DoubledGlyphLook(const GlyphIndex& glyphs, const Framebuffer& frame,
                                         int column, int row) {
    const int left = column * kCellWidth;
    const int top = row * kCellHeight;
    std::array<int, 16> counts{};
    std::array<std::uint8_t, kCellWidth * kCellHeight> halved{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const std::uint8_t p = frame.At(left + 2 * x, top + 2 * y) & 15;
            if ((frame.At(left + 2 * x + 1, top + 2 * y) & 15) != p ||
                (frame.At(left + 2 * x, top + 2 * y + 1) & 15) != p ||
                (frame.At(left + 2 * x + 1, top + 2 * y + 1) & 15) != p) {
                return std::nullopt;
            }
            halved[static_cast<std::size_t>(y * kCellWidth + x)] = p;
            ++counts[p];
        }
    }
    if (std::count_if(counts.begin(), counts.end(), [](int n) { return n > 0; }) != 2) {
        return std::nullopt;
    }
    const CellLook look = LookOf(glyphs, halved, UniformSurround(kOffPicture));
    if (look.drawing) return std::nullopt;
    // Blocks, shades and lines look the same at any size; only letters and signs are read.
    const char32_t c = look.character;
    if (c == U' ' || (c >= 0x2500 && c <= 0x259F)) return std::nullopt;
    return look;
}

// The font's glyphs by their pixels: built once, constant after.
const GlyphIndex& Glyphs() {
    static const GlyphIndex glyphs;
    return glyphs;
}

}  // namespace

CellLook LookOfCell(const Framebuffer& frame, int column, int row) {
    return LookOf(Glyphs(), PixelsOf(frame, column, row), SurroundOf(frame, column, row));
}

void ReadTitleLetters(const Framebuffer& frame, std::vector<CellLook>& looks) {
    auto at = [](int column, int row) { return static_cast<std::size_t>(row * kColumns + column); };
    std::vector<bool> claimed(looks.size(), false);
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column) {
            const std::array<std::size_t, 4> cells{at(column, row), at(column + 1, row),
                                                   at(column, row + 1), at(column + 1, row + 1)};
            bool free = true;
            bool drawing = false;
            for (std::size_t cell : cells) {
                free = free && !claimed[cell];
                drawing = drawing || looks[cell].drawing;
            }
            if (!free || !drawing) continue;
            const std::optional<CellLook> letter = DoubledGlyphLook(Glyphs(), frame, column, row);
            if (!letter) continue;
            for (std::size_t cell : cells) {
                looks[cell] = CellLook{U' ', letter->ground, letter->ground};
                claimed[cell] = true;
            }
            looks[cells[0]] = *letter;
        }
    }
}

}  // namespace quarven
