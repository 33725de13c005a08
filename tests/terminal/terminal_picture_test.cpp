// The picture as a terminal shows it: whole screens of the program (run headless) sent through
// TerminalPicture into a model of a terminal, and small hand-drawn pictures for the readers of
// frames and slanting lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/replay.h"
#include "backends/headless/headless_platform.h"
#include "backends/terminal/terminal_frames.h"
#include "backends/terminal/terminal_looks.h"
#include "backends/terminal/terminal_output.h"
#include "files/memory_filesystem.h"
#include "screen/cp437.h"
#include "screen/textscreen.h"
#include "terminal_screen_model.h"

namespace quarven {
namespace {

using test_support::TerminalScreenModel;

// The program run headless through the keys; the picture and grid where the keys ran out, in
// a phase of the blink with the cursor erased.
ReplayResult RunKeys(const std::string& keys) {
    std::string error;
    const auto steps = ParseKeyScript(keys, error);
    EXPECT_TRUE(steps.has_value()) << error;
    ReplayOptions options;
    if (steps) options.steps = *steps;
    HeadlessPlatform platform;
    MemoryFileSystem files;
    return Replay(options, platform, files);
}

// The character of a cell of the replay's grid text.
std::string GridCell(const std::string& grid, int column, int row) {
    std::size_t start = 0;
    for (int r = 0; r < row; ++r)
        start = grid.find('\n', start) + 1;
    return Utf8Cells(grid.substr(start, grid.find('\n', start) - start))
        .at(static_cast<std::size_t>(column));
}

constexpr TerminalTraits kTraits{true, true};

struct Box {
    int left, top, right, bottom;  // the cells the frame runs through
};

// One double frame through the box's cells, and nothing of it beside them.
void ExpectCleanFrame(const TerminalScreenModel& screen, const Box& box, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(screen.Character(box.left, box.top), "╔");
    EXPECT_EQ(screen.Character(box.right, box.top), "╗");
    EXPECT_EQ(screen.Character(box.left, box.bottom), "╚");
    EXPECT_EQ(screen.Character(box.right, box.bottom), "╝");
    for (int c = box.left + 1; c < box.right; ++c) {
        for (const int r : {box.top, box.bottom}) {
            const std::string& ch = screen.Character(c, r);
            EXPECT_TRUE(ch == "═" || ch == "╤" || ch == "╧") << "column " << c << " row " << r;
        }
    }
    for (int r = box.top + 1; r < box.bottom; ++r) {
        for (const int c : {box.left, box.right}) {
            const std::string& ch = screen.Character(c, r);
            EXPECT_TRUE(ch == "║" || ch == "╟" || ch == "╢") << "column " << c << " row " << r;
        }
        EXPECT_EQ(screen.Character(box.left - 1, r), " ") << "row " << r;
        EXPECT_EQ(screen.Character(box.right + 1, r), " ") << "row " << r;
    }
}

// The boxes of FramedBox(x1, y1, x2, y2) have outlines 5 and 8 pixels inside the corners; the
// frame runs through the cells of the middles between them: columns (x1 + 6.5) / 8 and
// (x2 - 6.5) / 8, rows (y1 + 6.5) / 16 and (y2 - 6.5) / 16. A title of n letters on row r is
// FramedBox(8 (38 - n), 16 r - 14, 8 (38 - n) + 16 n + 30, 16 r + 42).
TEST(TerminalPicture, BoxesShowOneDoubleFrameAllRound) {
    struct Case {
        const char* what;
        const char* keys;
        Box box;
    };
    const Case cases[] = {
        // FramedBox(84, 272, 548, 430): x 90.5, 541.5; y 278.5, 423.5.
        {"lower box of a line screen", "1", {11, 17, 67, 26}},
        // "Coaxial line", 12 letters on row 1: FramedBox(208, 2, 430, 58).
        {"title of a line screen", "1", {26, 0, 52, 3}},
        // "Transmission line calculator", 28 letters on row 2: FramedBox(80, 18, 558, 74).
        {"title of the front page", "", {10, 1, 68, 4}},
        // The line-type menu: FramedBox(224, 176, 408, 382).
        {"menu of the front page", "", {28, 11, 50, 23}},
    };
    for (const Case& c : cases) {
        TerminalPicture picture(kTraits);
        TerminalScreenModel screen(kColumns, kRows);
        screen.Feed(picture.Update(RunKeys(c.keys).final_frame));
        ExpectCleanFrame(screen, c.box, c.what);
    }
}

// The line (316, 280)-(316, 421) divides the lower box: x 316 lies in column 39, and it meets
// the frame's top and bottom.
TEST(TerminalPicture, TheDividerMeetsTheFrameInTees) {
    TerminalPicture picture(kTraits);
    TerminalScreenModel screen(kColumns, kRows);
    screen.Feed(picture.Update(RunKeys("1").final_frame));
    EXPECT_EQ(screen.Character(39, 17), "╤");
    EXPECT_EQ(screen.Character(39, 26), "╧");
    for (int r = 18; r < 26; ++r)
        EXPECT_EQ(screen.Character(39, r), "│") << "row " << r;
}

// The pointer to "Permittivity Er", line (360, 116)-(424, 84): half a pixel up for each pixel
// right. Every cell it crosses in the middle of its columns 45..52 (x 8c + 4) shows ink.
TEST(TerminalPicture, ThePointerLineShows) {
    TerminalPicture picture(kTraits);
    TerminalScreenModel screen(kColumns, kRows);
    screen.Feed(picture.Update(RunKeys("1").final_frame));
    for (int column = 45; column <= 52; ++column) {
        const int y = 116 - (8 * column + 4 - 360) / 2;
        EXPECT_NE(screen.Character(column, y / kCellHeight), " ")
            << "column " << column << " row " << y / kCellHeight;
    }
}

// In both cursor phases and both shapes the cursor's cell shows the character the grid holds
// there; the terminal's cursor stands on it in the shape of the mode, and goes when the
// program shows none.
TEST(TerminalPicture, TheCursorIsTheTerminalsOwn) {
    // Down twice onto Test Frequency, row 20; the cursor stands on the first digit of 1000.
    const ReplayResult run = RunKeys("1<Down><Down>");
    Framebuffer frame = run.final_frame;
    const TextCursor cursor = frame.cursor;
    ASSERT_EQ(cursor.row, 20);
    const std::string digit = GridCell(run.final_text, cursor.column, cursor.row);
    ASSERT_EQ(digit, "1");

    TerminalPicture picture(kTraits);
    TerminalScreenModel screen(kColumns, kRows);
    const auto cell_pixel = [&](int x, int y) -> std::uint8_t& {
        return frame.At(cursor.column * kCellWidth + x, cursor.row * kCellHeight + y);
    };
    screen.Feed(picture.Update(frame));
    EXPECT_EQ(screen.Character(cursor.column, cursor.row), digit);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.cursor_column, cursor.column);
    EXPECT_EQ(screen.cursor_row, cursor.row);
    EXPECT_EQ(screen.cursor_shape, kCursorBlinkingUnderline);

    // The program's underline drawn in: pixel rows 13 and 14 white.
    for (int x = 0; x < kCellWidth; ++x)
        cell_pixel(x, 13) = cell_pixel(x, 14) = kWhiteIndex;
    screen.Feed(picture.Update(frame));
    EXPECT_EQ(screen.Character(cursor.column, cursor.row), digit);

    // Insert mode: the program's block over the whole cell.
    frame.cursor.block = true;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x)
            cell_pixel(x, y) = kWhiteIndex;
    }
    screen.Feed(picture.Update(frame));
    EXPECT_EQ(screen.Character(cursor.column, cursor.row), digit);
    EXPECT_EQ(screen.cursor_shape, kCursorBlinkingBlock);
    EXPECT_EQ(screen.cursor_column, cursor.column);

    // No cursor: hidden, and the cell shows its pixels again, all white (palette value 63).
    frame.cursor = TextCursor{};
    screen.Feed(picture.Update(frame));
    EXPECT_FALSE(screen.cursor_visible);
    EXPECT_EQ(screen.Character(cursor.column, cursor.row), " ");
    EXPECT_EQ(screen.Background(cursor.column, cursor.row), "48;2;255;255;255");
}

// The cursor's cell is read again once the cursor has left it. Typing next to the cursor reads
// the cursor's cell as a neighbour while the program's underline is drawn into it (a full stop
// with the underline below it reads as a lower half block); once the key has been read and the
// cursor has gone, the cell shows its full stop again, as the grid holds it.
TEST(TerminalPicture, TheCursorsOldCellShowsItsTextAgain) {
    const std::string zo = "1<Down><Down><Down>";
    const ReplayResult typed_7 = RunKeys(zo + "7");
    const ReplayResult typed_75 = RunKeys(zo + "75");
    Framebuffer with_underline = typed_75.final_frame;
    const TextCursor cursor = with_underline.cursor;
    ASSERT_EQ(cursor.row, 21);
    ASSERT_EQ(GridCell(typed_75.final_text, cursor.column, cursor.row), ".");
    for (int x = 0; x < kCellWidth; ++x) {
        for (const int y : {13, 14})
            with_underline.At(cursor.column * kCellWidth + x, cursor.row * kCellHeight + y) =
                kWhiteIndex;
    }
    // The next key read: the cell as it was, and no cursor until the next wait.
    Framebuffer key_read = typed_75.final_frame;
    key_read.cursor = TextCursor{};

    TerminalPicture picture(kTraits);
    TerminalScreenModel screen(kColumns, kRows);
    const std::vector<const Framebuffer*> frames{&typed_7.final_frame, &with_underline, &key_read};
    for (const Framebuffer* frame : frames)
        screen.Feed(picture.Update(*frame));
    for (int column = 28; column < 38; ++column) {
        EXPECT_EQ(screen.Character(column, 21), GridCell(typed_75.final_text, column, 21))
            << "column " << column;
    }
}

// A larger terminal shows the grid from the given origin, and the area around it in the border
// colour.
TEST(TerminalPicture, TheGridStandsAtItsOrigin) {
    const ReplayResult run = RunKeys("1");
    TerminalPicture at_home(kTraits);
    TerminalScreenModel small(kColumns, kRows);
    small.Feed(at_home.Update(run.final_frame));

    TerminalPicture centred(kTraits);
    centred.SetOrigin(10, 5);
    TerminalScreenModel large(100, 40);
    large.Feed(centred.Update(run.final_frame));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            ASSERT_EQ(large.Character(column + 10, row + 5), small.Character(column, row))
                << "column " << column << " row " << row;
        }
    }
    const Rgb border = PaletteToRgb(run.final_frame.border);
    const std::string border_sgr = "48;2;" + std::to_string(border.r) + ";" +
                                   std::to_string(border.g) + ";" + std::to_string(border.b);
    for (const auto& [column, row] : {std::pair{0, 0}, {99, 39}, {9, 20}, {90, 20}, {50, 4}})
        EXPECT_EQ(large.Background(column, row), border_sgr) << column << "," << row;
}

// Small pictures on a blank ground: colour 0, lines in 15.
class HandDrawn : public ::testing::Test {
  protected:
    void Outline(int left, int top, int right, int bottom) {
        for (int x = left; x <= right; ++x)
            frame->At(x, top) = frame->At(x, bottom) = 15;
        for (int y = top; y <= bottom; ++y)
            frame->At(left, y) = frame->At(right, y) = 15;
    }
    std::unique_ptr<Framebuffer> frame = std::make_unique<Framebuffer>();
};

TEST_F(HandDrawn, TwoOutlinesAFewPixelsApartAreOneFrame) {
    Outline(101, 37, 301, 157);
    Outline(104, 40, 298, 154);
    Outline(400, 300, 500, 400);       // one outline alone: a rectangle, no framed box
    for (int y = 200; y < 260; ++y) {  // a filled area: no frame either
        for (int x = 20; x < 90; ++x)
            frame->At(x, y) = 15;
    }
    const std::vector<BoxFrame> boxes = FindBoxFrames(*frame);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].left, 101);
    EXPECT_EQ(boxes[0].top, 37);
    EXPECT_EQ(boxes[0].right, 301);
    EXPECT_EQ(boxes[0].bottom, 157);
    EXPECT_EQ(boxes[0].inset, 3);
}

// A 1-pixel line rising one pixel for two to the right, (0, 47)-(63, 16): in each cell it
// crosses, its pixels are a slant that no quarter holds a quarter of.
TEST_F(HandDrawn, ASlantingLineLightsTheQuartersItCrosses) {
    for (int x = 0; x < 64; ++x)
        frame->At(x, 47 - x / 2) = 15;
    for (int column = 0; column < 8; ++column) {
        const int row = (47 - (8 * column + 4) / 2) / kCellHeight;
        const CellLook look = LookOfCell(*frame, column, row);
        EXPECT_TRUE(look.drawing);
        EXPECT_NE(look.character, U' ') << "column " << column << " row " << row;
    }
    // The end of a straight line reaching two pixels into a cell is no slant: nothing shows.
    auto blank = std::make_unique<Framebuffer>();
    for (int x = 0; x < 10; ++x)
        blank->At(x, 200) = 15;
    EXPECT_EQ(LookOfCell(*blank, 1, 12).character, U' ');
}

}  // namespace
}  // namespace quarven
