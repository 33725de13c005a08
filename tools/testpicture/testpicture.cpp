// A test picture for looking at the window backend by eye: all 16 colours, a double-size title,
// a box with every glyph of the font, and text in each attribute the program uses. Insert
// switches the cursor shape, Space sounds the error beep, any other key ends.
// With --png FILE it draws headless instead, writes the picture and prints the grid as text.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "backends/headless/headless_platform.h"
#include "backends/sdl/sdl_platform.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace quarven {
namespace {

constexpr std::uint8_t kInsertScan = 82;

struct AttributeSample {
    std::uint8_t attribute;
    int ground;  // colour laid under the text first, as the screens do
    const char* use;
};
constexpr AttributeSample kAttributeSamples[] = {
    {4, 3, "orange on box colour: headings, prompts"},
    {10, 3, "light green on box colour: help line"},
    {14, 3, "yellow on box colour: front page prompt"},
    {15, 3, "white on box colour: fatal screen"},
    {140, 3, "XOR 12 on background strip: colour status"},
    {143, 0, "XOR 15 on box strip: colour status"},
    {151, 3, "XOR 7 on background: orange notice"},
    {156, 0, "background strip, XOR 12: clock, labels"},
    {157, 0, "green strip, XOR 13: file status"},
};

void DrawTestPicture(TextScreen& screen) {
    SetPaletteEntry(screen, kOrangeIndex, kOrangeValue);
    ApplyColours(screen, screen.background_colour, kBackgroundIndex);
    ClearScreen(screen, kBackgroundIndex);
    BigTitle(screen, 1, "TEST PICTURE");

    for (int colour = 0; colour < 16; ++colour) {
        const int left = 8 + 4 * colour;
        ClearCells(screen, colour, left, 5, left + 2, 6);
        PutGlyphs(screen, left, 7, NumberText(colour, ' '));
    }

    int row = 9;
    for (const AttributeSample& sample : kAttributeSamples) {
        ClearCells(screen, sample.ground, 4, row, 75, row);
        screen.text_attribute = sample.attribute;
        WriteAttrText(screen, 4, row,
                      "Attribute" + NumberText(sample.attribute, ' ') + ": " + sample.use);
        ++row;
    }

    PutGlyphs(screen, 13, 19, "Zo");
    PutGlyphs(screen, 28, 19, "  50.00 \xEA");

    FramedBox(screen, 40, 336, 600, 424);
    for (int line = 0; line < 4; ++line) {
        std::string glyphs;
        for (int k = 0; k < 64; ++k)
            glyphs += static_cast<char>(64 * line + k);
        PutGlyphs(screen, 8, 22 + line, glyphs);
    }
    screen.text_attribute = kBackgroundStripAttribute;
    WriteAttrText(screen, 14, 27, "Ins cursor shape   Space beep   any other key ends");
}

int RunHeadless(const char* png_path) {
    HeadlessPlatform platform;
    TextScreen screen;
    screen.platform = &platform;
    LoadFont(screen);
    DrawTestPicture(screen);
    std::fputs(GridAsText(screen).c_str(), stdout);
    if (!WritePng(platform.Frame(), png_path)) {
        std::fprintf(stderr, "cannot write %s\n", png_path);
        return 1;
    }
    return 0;
}

int RunWindow() {
    SdlStart start = StartSdlPlatform();
    if (!start.platform) {
        std::fprintf(stderr, "Graphics error number %d\n", start.error_number);
        return 1;
    }
    TextScreen screen;
    screen.platform = start.platform.get();
    LoadFont(screen);
    DrawTestPicture(screen);
    Keyboard keyboard;
    for (;;) {
        WaitKey(keyboard, screen, 30, 19);
        const std::uint8_t code = ReadKey(keyboard, *start.platform);
        if (code == 0 && keyboard.last_scan_code == kInsertScan) {
            keyboard.insert_mode = !keyboard.insert_mode;
        } else if (code == ' ') {
            ErrorBeep(keyboard, *start.platform);
        } else {
            return 0;
        }
    }
}

}  // namespace
}  // namespace quarven

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--png") == 0) return quarven::RunHeadless(argv[2]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--png FILE]\n", argv[0]);
        return 2;
    }
    return quarven::RunWindow();
}
