// Tests of the character grid: the two writers and their attributes, clearing, boxes, titles,
// palette and border, reading back, and the text and PNG snapshots. Headless backend only.
#include <png.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen_fixture.h"

namespace quarven {
namespace {

// What WriteAttrText gives over a ground laid with ClearCells, for every attribute the program
// uses. Expected colours from the attribute rules: below 128 glyph bits take colour bits 0..3
// and the rest 0; from 128 glyph bits XOR colour bits 0..3 into the pixel and the rest keep it;
// 156 and 157 first lay a strip of 3 or 2.
struct AttributeCase {
    const char* name;
    std::uint8_t attribute;
    int ground;
    int lit;
    int unlit;
};
constexpr std::array<AttributeCase, 10> kAttributeCases{{
    {"orange heading", 4, 0, 4, 0},
    {"plain replaces a background ground", 4, 3, 4, 0},
    {"help line green", 10, 0, 10, 0},
    {"front page prompt yellow", 14, 0, 14, 0},
    {"fatal screen white", 15, 3, 15, 0},
    {"colour status on background strip", 140, 3, 15, 3},  // 3 ^ 12
    {"colour status on box strip", 143, 0, 15, 0},         // 0 ^ 15
    {"bit 4 ignored: XOR 7 on background", 151, 3, 4, 3},  // 3 ^ 7
    {"clock strip over box inside", 156, 0, 15, 3},        // strip 3, 3 ^ 12
    {"file status strip over background", 157, 3, 15, 2},  // strip 2, 2 ^ 13
}};

TEST_F(ScreenTest, WriteAttrTextColoursForEveryAttribute) {
    for (const AttributeCase& c : kAttributeCases) {
        SCOPED_TRACE(c.name);
        ClearCells(screen, c.ground, 0, 10, 79, 10);
        screen.text_attribute = c.attribute;
        WriteAttrText(screen, 20, 10, "Hz\xEA");
        ExpectCell(20, 10, 'H', c.lit, c.unlit);
        ExpectCell(21, 10, 'z', c.lit, c.unlit);
        ExpectCell(22, 10, 0xEA, c.lit, c.unlit);
        // The strip is exactly as long as the text; the neighbours keep the ground.
        ExpectCell(19, 10, ' ', c.ground, c.ground);
        ExpectCell(23, 10, ' ', c.ground, c.ground);
        EXPECT_EQ(screen.text_attribute, c.attribute);
    }
}

TEST_F(ScreenTest, PutGlyphsReplacesWhateverTheCellHeld) {
    for (const AttributeCase& c : kAttributeCases) {
        SCOPED_TRACE(c.name);
        ClearCells(screen, kBackgroundIndex, 0, 5, 79, 5);
        screen.text_attribute = c.attribute;
        WriteAttrText(screen, 40, 5, "W");
        WriteAttrText(screen, 40, 5, "8");  // a second, overlapping drawing (XOR mixes them)
        PutGlyphs(screen, 40, 5, "7");
        ExpectCell(40, 5, '7', kWhiteIndex, kBoxInsideIndex);
        EXPECT_EQ(screen.text_attribute, c.attribute);
    }
}

TEST_F(ScreenTest, WritingTwiceWithXorErasesButWithStripDoesNot) {
    struct Case {
        std::uint8_t attribute;
        int ground;
        bool second_write_restores_ground;
    };
    constexpr std::array<Case, 4> kCases{{
        {143, 0, true},
        {140, 3, true},
        {151, 3, true},
        {156, 0, false},  // the strip is laid again, so the text stays as after one write
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(int{c.attribute});
        ClearScreen(screen, c.ground);
        const Framebuffer before = platform.Frame();
        screen.text_attribute = c.attribute;
        WriteAttrText(screen, 30, 12, "Colour 12");
        const Framebuffer once = platform.Frame();
        WriteAttrText(screen, 30, 12, "Colour 12");
        const Framebuffer& twice = platform.Frame();
        EXPECT_EQ(twice.pixels == before.pixels, c.second_write_restores_ground);
        EXPECT_EQ(twice.pixels == once.pixels, !c.second_write_restores_ground);
    }
}

TEST_F(ScreenTest, ClearCellsFillsInclusiveRectangleOnly) {
    ClearCells(screen, 3, 0, 0, 79, 29);
    ClearCells(screen, 2, 34, 25, 44, 26);
    EXPECT_EQ(Pixel(8 * 34, 16 * 25), 2);
    EXPECT_EQ(Pixel(8 * 44 + 7, 16 * 26 + 15), 2);
    EXPECT_EQ(Pixel(8 * 34 - 1, 16 * 25), 3);
    EXPECT_EQ(Pixel(8 * 45, 16 * 25), 3);
    EXPECT_EQ(Pixel(8 * 34, 16 * 25 - 1), 3);
    EXPECT_EQ(Pixel(8 * 44 + 7, 16 * 27), 3);
}

TEST_F(ScreenTest, RowThirtyIsInvisibleAndHarmless) {
    ClearScreen(screen, kBackgroundIndex);
    const Framebuffer before = platform.Frame();
    const CellGrid cells_before = screen.cells;
    PutGlyphs(screen, 70, 30, "cursor");
    screen.text_attribute = kBackgroundStripAttribute;
    WriteAttrText(screen, 0, 30, std::string(80, 'x'));
    ClearCells(screen, 0, 0, 30, 79, 30);
    EXPECT_TRUE(platform.Frame().pixels == before.pixels);
    EXPECT_TRUE(screen.cells == cells_before);
    EXPECT_EQ(ReadCells(screen, 70, 30, 3), "   ");
}

TEST_F(ScreenTest, TextsAreCutToEightyCharacters) {
    // Written from column -10, a text of 90 ends at column 69 when cut to 80 characters.
    PutGlyphs(screen, -10, 3, std::string(90, '5'));
    EXPECT_EQ(ReadCells(screen, 0, 3, 80), std::string(70, '5') + std::string(10, ' '));
    screen.text_attribute = kBackgroundStripAttribute;
    WriteAttrText(screen, -10, 4, std::string(90, '6'));
    EXPECT_EQ(ReadCells(screen, 0, 4, 80), std::string(70, '6') + std::string(10, ' '));
    EXPECT_EQ(Pixel(8 * 70, 16 * 4), 0);  // no strip beyond the cut text either
}

TEST_F(ScreenTest, FramedBoxFillsAndDrawsTwoInsetFrames) {
    ClearScreen(screen, kBackgroundIndex);
    FramedBox(screen, 84, 272, 548, 430);
    EXPECT_EQ(Pixel(83, 300), 3);
    EXPECT_EQ(Pixel(84, 272), 0);
    EXPECT_EQ(Pixel(548, 430), 0);
    EXPECT_EQ(Pixel(549, 430), 3);
    for (int inset : {5, 8}) {
        SCOPED_TRACE(inset);
        EXPECT_EQ(Pixel(84 + inset, 272 + inset), 15);
        EXPECT_EQ(Pixel(548 - inset, 300), 15);
        EXPECT_EQ(Pixel(300, 430 - inset), 15);
        EXPECT_EQ(Pixel(84 + inset, 420), 15);
    }
    for (int inset : {4, 6, 7, 9})
        EXPECT_EQ(Pixel(84 + inset, 350), 0) << inset;
}

// Titles: the first letter at column 40 - n, the frame's left edge at pixel 8 (38 - n) and its
// right edge at 8 (38 - n) + 16 n + 30, rows 16 r - 14 .. 16 r + 42.
TEST_F(ScreenTest, BigTitleIsCentredForOddAndEvenLengths) {
    struct Case {
        int row;
        std::string text;
    };
    const std::array<Case, 4> cases{{
        {1, "Stripline"},                     // 9, odd
        {1, "Coaxial line"},                  // 12, even
        {2, "TRANSMISSION LINE CALCULATOR"},  // 28, even
        {1, "W"},                             // 1, odd
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClearScreen(screen, kBackgroundIndex);
        BigTitle(screen, c.row, c.text);
        const int n = static_cast<int>(c.text.size());
        const int left = 8 * (38 - n);
        const int right = left + 16 * n + 30;
        const int top = 16 * c.row - 14;
        const int bottom = 16 * c.row + 42;
        EXPECT_EQ(Pixel(left - 1, top + 20), 3);
        EXPECT_EQ(Pixel(left, top + 20), 0);
        EXPECT_EQ(Pixel(left + 5, top + 20), 15);
        EXPECT_EQ(Pixel(left + 8, top + 20), 15);
        EXPECT_EQ(Pixel(right, top + 20), 0);
        EXPECT_EQ(Pixel(right + 1, top + 20), 3);
        EXPECT_EQ(Pixel(left + 20, top - 1), 3);
        EXPECT_EQ(Pixel(left + 20, top), 0);
        EXPECT_EQ(Pixel(left + 20, bottom), 0);
        EXPECT_EQ(Pixel(left + 20, bottom + 1), 3);

        // Every font pixel (x, y) of letter i becomes the 2 x 2 pixels at
        // (8 (40 - n) + 16 i + 2 x, 16 row + 2 y), white on colour 0.
        int wrong = 0;
        for (int i = 0; i < n; ++i) {
            const auto code = static_cast<std::uint8_t>(c.text[static_cast<std::size_t>(i)]);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int expected = GlyphBit(code, x, y) ? 15 : 0;
                    const int px = 8 * (40 - n) + 16 * i + 2 * x;
                    const int py = 16 * c.row + 2 * y;
                    for (int d = 0; d < 4; ++d) {
                        if (Pixel(px + d % 2, py + d / 2) != expected) ++wrong;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        std::string spaced;
        for (char letter : c.text)
            spaced += std::string{letter, ' '};
        EXPECT_EQ(ReadCells(screen, 40 - n, c.row, 2 * n), spaced);
    }
}

TEST_F(ScreenTest, PaletteRegisterZeroNeverMovesTheBorder) {
    struct Case {
        int palette_register;
        std::uint8_t value;
        std::uint8_t border_after;
    };
    screen.background_colour = 6;  // kBackgroundPalette[6] = 56
    constexpr std::array<Case, 3> kCases{{
        {0, 17, 9},   // border stays as it was
        {4, 38, 56},  // any other register resets it to the background choice
        {15, 63, 56},
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.palette_register);
        platform.Frame().border = 9;
        SetPaletteEntry(screen, c.palette_register, c.value);
        EXPECT_EQ(platform.Frame().palette[static_cast<std::size_t>(c.palette_register)], c.value);
        EXPECT_EQ(platform.Frame().border, c.border_after);
    }
}

TEST_F(ScreenTest, ClearScreenChoosesWhatBoxInsidesShow) {
    screen.background_colour = 10;  // 40
    screen.menu_colour = 13;        // 43
    struct Case {
        int colour;
        std::uint8_t register_0;
    };
    constexpr std::array<Case, 3> kCases{{{0, 40}, {3, 43}, {0, 40}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.colour);
        platform.Frame().border = 7;
        ClearScreen(screen, c.colour);
        FramedBox(screen, 100, 100, 200, 200);
        EXPECT_EQ(platform.Frame().palette[0], c.register_0);
        EXPECT_EQ(platform.Frame().border, 7);
        EXPECT_EQ(Pixel(150, 150), 0);
        EXPECT_EQ(Pixel(0, 0), c.colour);
        EXPECT_EQ(Pixel(639, 463), c.colour);  // row 28, last column
        EXPECT_EQ(ReadCells(screen, 0, 0, 80), std::string(80, ' '));
        EXPECT_EQ(ReadCells(screen, 70, 29, 9), " 12:00:00");
        EXPECT_EQ(screen.text_attribute, kBackgroundStripAttribute);
    }
}

TEST_F(ScreenTest, ApplyColoursShowsTheNumberWhiteOnItsStrip) {
    struct Case {
        int background;
        int menu;
        int number;
        int strip;
        const char* text;
    };
    constexpr std::array<Case, 3> kCases{{
        {12, 2, 12, 3, "Colour 12"},
        {11, 0, 0, 0, "Colour  0"},
        {15, 9, 9, 0, "Colour  9"},
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ClearScreen(screen, kBackgroundIndex);
        FramedBox(screen, 240, 380, 400, 440);  // the status lies over a box edge on purpose
        screen.background_colour = c.background;
        screen.menu_colour = c.menu;
        ApplyColours(screen, c.number, c.strip);
        const Framebuffer& frame = platform.Frame();
        EXPECT_EQ(frame.palette[0], kMenuPalette[static_cast<std::size_t>(c.menu)]);
        EXPECT_EQ(frame.palette[3], kBackgroundPalette[static_cast<std::size_t>(c.background)]);
        EXPECT_EQ(frame.border, kBackgroundPalette[static_cast<std::size_t>(c.background)]);
        EXPECT_EQ(ReadCells(screen, 34, 25, 11), std::string(" ") + c.text + " ");
        ExpectCell(34, 25, ' ', c.strip, c.strip);
        for (int k = 0; k < 9; ++k) {
            ExpectCell(35 + k, 25, static_cast<std::uint8_t>(c.text[k]), 15, c.strip);
        }
        ExpectCell(44, 25, ' ', c.strip, c.strip);
    }
}

TEST_F(ScreenTest, ReadCellsGivesWrittenCharactersAndSpacesElsewhere) {
    ClearScreen(screen, kBackgroundIndex);
    PutGlyphs(screen, 28, 18, "  50.00");
    screen.text_attribute = 4;
    WriteAttrText(screen, 37, 18, "*");
    EXPECT_EQ(ReadCells(screen, 28, 18, 10), "  50.00  *");
    EXPECT_EQ(ReadCells(screen, 30, 18, 1), "5");
    EXPECT_EQ(ReadCells(screen, 28, 18, 0), "");
    ClearCells(screen, 0, 30, 18, 31, 18);
    EXPECT_EQ(ReadCells(screen, 28, 18, 10), "    .00  *");
    EXPECT_EQ(ReadCells(screen, 78, 18, 4), "    ");  // beyond the last column
    FramedBox(screen, 220, 280, 310, 300);            // touches cells 27..38 of rows 17 and 18
    EXPECT_EQ(ReadCells(screen, 28, 18, 10), std::string(10, ' '));
}

TEST_F(ScreenTest, GridAsTextIsThirtyLinesOfEightyCharactersInUtf8) {
    ClearScreen(screen, kBackgroundIndex);
    PutGlyphs(screen, 0, 0, "Zo 50\xEA\x18\x19");
    PutGlyphs(screen, 75, 1, std::string("\0\xDB", 2));
    const std::string text = GridAsText(screen);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size());  // the text ends with a newline
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[0], "Zo 50Ω↑↓" + std::string(72, ' '));
    EXPECT_EQ(lines[1], std::string(76, ' ') + "█   ");
    EXPECT_EQ(lines[29], std::string(70, ' ') + " 12:00:00 ");
}

TEST_F(ScreenTest, PngSnapshotShowsThePictureThroughThePalette) {
    ClearScreen(screen, kBackgroundIndex);
    SetPaletteEntry(screen, kOrangeIndex, kOrangeValue);
    BigTitle(screen, 2, "PNG");
    screen.text_attribute = 4;
    WriteAttrText(screen, 10, 20, "orange");
    const auto path = std::filesystem::temp_directory_path() /
                      ("quarven_screen_test_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(WritePng(platform.Frame(), path.string()));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    std::filesystem::remove(path);

    const Framebuffer& frame = platform.Frame();
    int wrong = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const Rgb expected = PaletteToRgb(frame.palette[frame.pixels[i]]);
        if (rgb[3 * i] != expected.r || rgb[3 * i + 1] != expected.g ||
            rgb[3 * i + 2] != expected.b) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace quarven
