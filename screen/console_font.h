// The 8 x 16 code page 437 console font, generated at build time from the console-data package.
// Data only; the bitmap itself never lives in the source tree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quarven {

inline constexpr std::size_t kFontTableBytes = 256 * 16;  // 256 glyphs, 16 rows, bit 7 leftmost

// Glyphs 0..255 in code page 437 order.
extern const std::array<std::uint8_t, kFontTableBytes> kConsoleFont;

// The font's own unicode table as stored after the glyphs: per glyph, little-endian 16-bit
// code points ending in 0xFFFF (0xFFFE starts a combining sequence). Used to check glyph order.
std::span<const std::uint8_t> ConsoleFontUnicodeTable();

}  // namespace quarven
