// Cells of thin straight lines and the box-drawing characters the terminal shows for them.
#include "backends/terminal/terminal_cells.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quarven {
namespace {

// A cell drawn as 16 rows of 8 characters: '.' is colour 0, '#' colour 15, 'o' colour 3.
CellPixels Cell(const std::array<std::string_view, kCellHeight>& rows) {
    CellPixels pixels{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            pixels[static_cast<std::size_t>(y * kCellWidth + x)] = c == '#' ? 15 : c == 'o' ? 3 : 0;
        }
    }
    return pixels;
}

CellPattern Lit(const std::array<std::string_view, kCellHeight>& rows) {
    CellPattern pattern{};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
                pattern[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
    }
    return pattern;
}

// One row (or column) lit at the given place, as a pattern.
CellPattern Row(int y, int from = 0, int to = kCellWidth - 1) {
    CellPattern pattern{};
    for (int x = from; x <= to; ++x)
        pattern[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
    return pattern;
}

CellPattern Column(int x, int from = 0, int to = kCellHeight - 1) {
    CellPattern pattern{};
    for (int y = from; y <= to; ++y)
        pattern[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
    return pattern;
}

CellPattern operator|(CellPattern a, const CellPattern& b) {
    for (std::size_t y = 0; y < a.size(); ++y)
        a[y] |= b[y];
    return a;
}

TEST(TerminalCells, StraightLinesOfOneToThreePixels) {
    EXPECT_EQ(ThinLineCharacter(Row(3)), U'─');
    EXPECT_EQ(ThinLineCharacter(Row(7) | Row(8) | Row(9)), U'─');
    EXPECT_EQ(ThinLineCharacter(Column(0)), U'│');
    EXPECT_EQ(ThinLineCharacter(Row(15)), U'─');
    EXPECT_EQ(ThinLineCharacter(Column(3) | Column(4)), U'│');
    EXPECT_EQ(ThinLineCharacter(Column(4) | Column(5) | Column(6)), U'│');
}

TEST(TerminalCells, CornersTeesAndCrosses) {
    EXPECT_EQ(ThinLineCharacter(Row(8, 3) | Column(3, 8)), U'┌');
    EXPECT_EQ(ThinLineCharacter(Row(8, 0, 3) | Column(3, 8)), U'┐');
    EXPECT_EQ(ThinLineCharacter(Row(8, 3) | Column(3, 0, 8)), U'└');
    EXPECT_EQ(ThinLineCharacter(Row(8, 0, 3) | Column(3, 0, 8)), U'┘');
    EXPECT_EQ(ThinLineCharacter(Row(8, 3) | Column(3)), U'├');
    EXPECT_EQ(ThinLineCharacter(Row(8, 0, 3) | Column(3)), U'┤');
    EXPECT_EQ(ThinLineCharacter(Row(8) | Column(3, 8)), U'┬');
    EXPECT_EQ(ThinLineCharacter(Row(8) | Column(3, 0, 8)), U'┴');
    EXPECT_EQ(ThinLineCharacter(Row(8) | Column(3)), U'┼');
}

TEST(TerminalCells, CornersCloseToAnEdgeHaveShortArms) {
    // The corner of a frame 5 pixels in from the cell's left edge: an arm of 3 pixels.
    EXPECT_EQ(ThinLineCharacter(Row(7, 5) | Column(5, 7)), U'┌');
    // Both arms short, ending on each other.
    EXPECT_EQ(ThinLineCharacter(Row(5, 5) | Column(5, 0, 5)), U'└');
    EXPECT_EQ(ThinLineCharacter(Row(5, 0, 1) | Column(1, 0, 5)), U'┘');
}

TEST(TerminalCells, LinesEndingInsideTheCell) {
    EXPECT_EQ(ThinLineCharacter(Row(8, 0, 4)), U'╴');
    EXPECT_EQ(ThinLineCharacter(Row(8, 4)), U'╶');
    EXPECT_EQ(ThinLineCharacter(Column(2, 0, 9)), U'╵');
    EXPECT_EQ(ThinLineCharacter(Column(2, 7)), U'╷');
    EXPECT_EQ(ThinLineCharacter(Column(7, 0, 13)), U'╵');
    EXPECT_EQ(ThinLineCharacter(Row(15, 2)), U'╶');
    // Less than half the cell, and ending on nothing: no line.
    EXPECT_EQ(ThinLineCharacter(Row(8, 0, 1)), std::nullopt);
    EXPECT_EQ(ThinLineCharacter(Column(4, 10)), std::nullopt);
}

TEST(TerminalCells, DoubleLinesOfTheFrame) {
    EXPECT_EQ(ThinLineCharacter(Row(5) | Row(8)), U'═');
    EXPECT_EQ(ThinLineCharacter(Column(1) | Column(4)), U'║');
    EXPECT_EQ(ThinLineCharacter(Column(2) | Column(6)), U'║');
    // The frame's corners: outlines 3 pixels apart.
    EXPECT_EQ(ThinLineCharacter(Row(5, 1) | Column(1, 5) | Row(8, 4) | Column(4, 8)), U'╔');
    EXPECT_EQ(ThinLineCharacter(Row(5, 0, 7) | Column(7, 5) | Row(8, 0, 4) | Column(4, 8)), U'╗');
    EXPECT_EQ(ThinLineCharacter(Row(9, 1) | Column(1, 0, 9) | Row(6, 4) | Column(4, 0, 6)), U'╚');
    EXPECT_EQ(ThinLineCharacter(Row(9) | Column(7, 0, 9) | Row(6, 0, 4) | Column(4, 0, 6)), U'╝');
    EXPECT_EQ(ThinLineCharacter(Column(1) | Column(4) | Row(5, 4) | Row(8, 4)), U'╠');
    EXPECT_EQ(ThinLineCharacter(Column(3) | Column(6) | Row(5, 0, 3) | Row(8, 0, 3)), U'╣');
    EXPECT_EQ(ThinLineCharacter(Row(5) | Row(8) | Column(1, 8) | Column(4, 8)), U'╦');
    EXPECT_EQ(ThinLineCharacter(Row(5) | Row(8) | Column(1, 0, 5) | Column(4, 0, 5)), U'╩');
    EXPECT_EQ(ThinLineCharacter(Row(5) | Row(8) | Column(1) | Column(4)), U'╬');
    // A single line meeting a double one: the divider hanging from a box's top.
    EXPECT_EQ(ThinLineCharacter(Row(5) | Row(8) | Column(4, 8)), U'╤');
    EXPECT_EQ(ThinLineCharacter(Row(6) | Row(9) | Column(4, 0, 6)), U'╧');
    // The inner line of the frame turning down at the cell's left edge, the outer one going on.
    EXPECT_EQ(ThinLineCharacter(Row(7) | Row(10) | Column(0, 10)), U'╤');
    EXPECT_EQ(ThinLineCharacter(Column(0, 0, 2) | Row(2) | Row(5)), U'╧');
    // The inner line of the frame turning down inside the cell, the outer one going on.
    EXPECT_EQ(ThinLineCharacter(Row(7) | Row(10, 0, 6) | Column(6, 10)), U'╤');
}

TEST(TerminalCells, NotThinLines) {
    EXPECT_EQ(ThinLineCharacter(CellPattern{}), std::nullopt);
    // Too thick, or filling the cell up to an edge.
    EXPECT_EQ(ThinLineCharacter(Row(6) | Row(7) | Row(8) | Row(9)), std::nullopt);
    EXPECT_EQ(ThinLineCharacter(Column(5) | Column(6) | Column(7)), std::nullopt);
    EXPECT_EQ(ThinLineCharacter(Row(14) | Row(15)), std::nullopt);
    // Parallel lines too far apart, or more than two.
    EXPECT_EQ(ThinLineCharacter(Row(2) | Row(9)), std::nullopt);
    EXPECT_EQ(ThinLineCharacter(Column(0) | Column(3) | Column(6)), std::nullopt);
    // A diagonal and the dielectric's cross-hatch.
    EXPECT_EQ(ThinLineCharacter(
                  Lit({"#.......", "#.......", ".#......", ".#......", "..#.....", "..#.....",
                       "...#....", "...#....", "....#...", "....#...", ".....#..", ".....#..",
                       "......#.", "......#.", ".......#", ".......#"})),
              std::nullopt);
    EXPECT_EQ(ThinLineCharacter(
                  Lit({"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..",
                       ".#....#.", "#......#", "#......#", ".#....#.", "..#..#..", "...##...",
                       "...##...", "..#..#..", ".#....#.", "#......#"})),
              std::nullopt);
    // A line with a stray pixel beside it.
    EXPECT_EQ(ThinLineCharacter(Row(8) | Column(2, 3, 3)), std::nullopt);
}

TEST(TerminalCells, LineColourOverTheGroundAndTheEdgeOfABox) {
    struct Case {
        const char* name;
        std::array<std::string_view, kCellHeight> rows;
        std::optional<char32_t> character;  // drawn in white (15) when found
    };
    const Case cases[] = {
        {"the bottom of a box frame: the box (colour 0) ends a row above the cell's bottom, "
         "where the screen's background (colour 3) shows; the frame is white",
         {"........", "........", "........", "........", "........", "........", "########",
          "........", "........", "########", "........", "........", "........", "........",
          "........", "oooooooo"},
         U'═'},
        {"the top right corner of a box, its fill ending a pixel before the cell's right edge",
         {"oooooooo", "oooooooo", ".......o", ".......o", ".......o", ".......o", ".......o",
          "##.....o", ".#.....o", ".#.....o", ".#.....o", ".#.....o", ".#.....o", ".#.....o",
          ".#.....o", ".#.....o"},
         U'┐'},
        {"a third colour inside the cell is part of the drawing, not the edge of a box",
         {"........", "........", "........", "...ooo..", "...ooo..", "...ooo..", "########",
          "........", "........", "........", "........", "........", "........", "........",
          "........", "........"},
         std::nullopt},
        {"the edge of a filled area is no line: the fill ends 3 pixels into the cell",
         {".....ooo", ".....ooo", ".....ooo", ".....ooo", ".....ooo", ".....ooo", ".....ooo",
          ".....ooo", ".....ooo", ".....ooo", ".....ooo", ".....ooo", ".....ooo", ".....ooo",
          ".....ooo", ".....ooo"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ThinLineLook> look = FindThinLines(Cell(c.rows), UniformSurround(0), 0);
        ASSERT_EQ(look.has_value(), c.character.has_value()) << c.name;
        if (!look) continue;
        EXPECT_EQ(look->character, *c.character) << c.name;
        EXPECT_EQ(look->ink, 15) << c.name;
    }
}

TEST(TerminalCells, PixelsAroundTheCell) {
    // A 1-pixel column at the cell's edge with more of its colour beside it, in the next cell,
    // is the side of something wider.
    LitSurround beside;
    beside.left.fill(true);
    EXPECT_EQ(ThinLineCharacter(Column(0)), U'│');
    EXPECT_EQ(ThinLineCharacter(Column(0), beside), std::nullopt);
    LitSurround below;
    below.below.fill(true);
    EXPECT_EQ(ThinLineCharacter(Row(15), below), std::nullopt);
    // A line coming in from the left at the very edge and turning down there.
    LitSurround coming_in;
    coming_in.left[8] = true;
    EXPECT_EQ(ThinLineCharacter(Column(0, 8), coming_in), U'┐');
    EXPECT_EQ(ThinLineCharacter(Column(0, 8)), U'╷');
    // The flat side of a filled disc, its last pixel column: the disc goes on beside it.
    LitSurround disc;
    disc.right.fill(true);
    EXPECT_EQ(ThinLineCharacter(Column(7, 0, 13), disc), std::nullopt);
    // The double corner of a frame whose inner line turns down in the cell's first column.
    EXPECT_EQ(ThinLineCharacter(Row(5, 0, 3) | Column(3, 5) | Column(0, 8), coming_in), U'╗');

    // The same from the colours: a conductor's side against a white line.
    CellSurround surround = UniformSurround(0);
    surround.right.fill(4);
    const CellPixels side =
        Cell({".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#",
              ".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#",
              ".......#", ".......#"});
    EXPECT_TRUE(FindThinLines(side, surround, 0).has_value());
    surround.right.fill(15);
    EXPECT_EQ(FindThinLines(side, surround, 0), std::nullopt);
}

}  // namespace
}  // namespace quarven
