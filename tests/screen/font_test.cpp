// Tests of the generated console font and the code page 437 table: the glyphs are in code page
// 437 order, as the font's own unicode table says, and a few shapes the screens rely on.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "screen/console_font.h"
#include "screen/cp437.h"
#include "screen/textscreen.h"

namespace quarven {
namespace {

// The code points listed for each glyph in the font's unicode table (sequences left out).
std::vector<std::set<char16_t>> CodePointsPerGlyph() {
    const std::span<const std::uint8_t> table = ConsoleFontUnicodeTable();
    std::vector<std::set<char16_t>> glyphs(1);
    bool in_sequence = false;
    for (std::size_t i = 0; i + 1 < table.size(); i += 2) {
        const auto value = static_cast<char16_t>(table[i] | (table[i + 1] << 8));
        if (value == 0xFFFF) {
            glyphs.emplace_back();
            in_sequence = false;
        } else if (value == 0xFFFE) {
            in_sequence = true;
        } else if (!in_sequence) {
            glyphs.back().insert(value);
        }
    }
    glyphs.pop_back();  // after the last terminator
    return glyphs;
}

TEST(ConsoleFont, GlyphsAreInCodePage437Order) {
    const std::vector<std::set<char16_t>> glyphs = CodePointsPerGlyph();
    ASSERT_EQ(glyphs.size(), 256u);
    for (int g = 1; g < 256; ++g) {
        EXPECT_EQ(glyphs[static_cast<std::size_t>(g)].count(kCp437Unicode[g]), 1u)
            << "glyph " << g << " is not U+" << std::hex << int{kCp437Unicode[g]};
    }
}

TEST(ConsoleFont, GlyphsTheScreensRelyOn) {
    struct Case {
        int glyph;
        char16_t code_point;
        const char* use;
    };
    constexpr std::array<Case, 9> kCases{{
        {14, 0x266B, "musical notes shown for #"},
        {24, 0x2191, "up arrow of prompts"},
        {25, 0x2193, "down arrow"},
        {26, 0x2192, "right arrow"},
        {27, 0x2190, "left arrow"},
        {219, 0x2588, "insert-mode cursor block"},
        {230, 0x00B5, "micro sign"},
        {234, 0x03A9, "ohm sign"},
        {'5', u'5', "digits"},
    }};
    const std::vector<std::set<char16_t>> glyphs = CodePointsPerGlyph();
    ASSERT_EQ(glyphs.size(), 256u);
    for (const Case& c : kCases) {
        EXPECT_EQ(glyphs[static_cast<std::size_t>(c.glyph)].count(c.code_point), 1u) << c.use;
        EXPECT_EQ(kCp437Unicode[static_cast<std::size_t>(c.glyph)], c.code_point) << c.use;
    }
}

TEST(ConsoleFont, LoadFontGivesBlankZeroAndFullBlock) {
    TextScreen screen;
    LoadFont(screen);
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(screen.font_table[static_cast<std::size_t>(kFullBlock * 16 + row)], 0xFF) << row;
        EXPECT_EQ(screen.font_table[static_cast<std::size_t>(row)], 0x00) << row;
        EXPECT_EQ(screen.font_table[static_cast<std::size_t>(' ' * 16 + row)], 0x00) << row;
    }
    EXPECT_TRUE(screen.font_table == kConsoleFont);
}

TEST(Cp437, ConvertsToUtf8) {
    struct Case {
        std::string cp437;
        std::string utf8;
    };
    const std::array<Case, 5> cases{{
        {"Zo = 50 \xEA", "Zo = 50 Ω"},
        {std::string("\0A", 2), " A"},
        {"\x18\x19\x1A\x1B", "↑↓→←"},
        {"\xE6m \xDB\x7F", "µm █⌂"},
        {"", ""},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8) << c.utf8;
}

// One, two, three and four bytes (RFC 3629): U+0041, U+03A9, U+20AC, U+1F600; a row cut into
// its characters and a slice of them by character, not by byte.
TEST(Utf8, EncodesAndCutsIntoCharacters) {
    std::string text;
    for (const char32_t c : {U'A', U'\u03A9', U'\u20AC', U'\U0001F600'})
        AppendUtf8(text, c);
    EXPECT_EQ(text, "A\xCE\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    const std::vector<std::string> cells = Utf8Cells(text);
    EXPECT_EQ(cells, (std::vector<std::string>{"A", "Ω", "€", "\xF0\x9F\x98\x80"}));
    EXPECT_EQ(Utf8Slice(text, 1, 2), "Ω€");
    EXPECT_EQ(Utf8Slice(text, 3, 5), "\xF0\x9F\x98\x80");  // fewer where the text ends
    EXPECT_EQ(Utf8Slice(text, 4, 1), "");
}

}  // namespace
}  // namespace quarven
