// The front page: title, the menu of the nine line types, the colour keys and the file keys.
// The program's main loop.
#include <array>
#include <cstdint>
#include <string>

#include "app/program.h"
#include "screen/pc_keys.h"
#include "ui/crosssection.h"
#include "ui/helpviewer.h"
#include "ui/lineeditor.h"

namespace quarven {
namespace {

constexpr std::string_view kKeyHelp = "F1 Help/info   F9 to F12 Change colours   Alt+X Quit";
constexpr std::string_view kFirstNotice = "Free software under the GNU GPL, version 2 or later";
constexpr std::string_view kSecondNotice =
    "Designs and analyses coaxial, wire, strip and waveguide lines";
constexpr std::string_view kMenuPrompt = "Use 1-9 \x18\x19 <Enter>";

void HighlightChoice(Session& s) {
    s.screen.text_attribute = kBackgroundStripAttribute;
    WriteAttrText(s.screen, 32, 12 + s.menu_choice,
                  kLineTypeNames[static_cast<std::size_t>(s.menu_choice)]);
}

void DrawFrontPage(Session& s) {
    ClearScreen(s.screen, 3);
    ShowScreenTitle(s, "Front page");
    s.screen.text_attribute = kBackgroundStripAttribute;
    WriteAttrText(s.screen, 13, 27, kKeyHelp);
    WriteAttrText(s.screen, 14, 8, kFirstNotice);
    s.screen.text_attribute = kOrangeOverBackgroundAttribute;
    WriteAttrText(s.screen, 10, 6, kSecondNotice);
    BigTitle(s.screen, 2, "TRANSMISSION LINE CALCULATOR");
    FramedBox(s.screen, 224, 176, 408, 382);
    for (int i = 0; i < kLineTypeCount; ++i) {
        PutGlyphs(s.screen, 32, 12 + i, kLineTypeNames[static_cast<std::size_t>(i)]);
    }
    s.screen.text_attribute = kPromptAttribute;
    WriteAttrText(s.screen, 31, 22, kMenuPrompt);
}

// The two colours the user chooses: the screen background (F9, F10) and the menu boxes
// (F11, F12), each shown through its palette register.
enum class UserColour { kBackground, kMenu };

// F1 opens the help, F5 saves the inputs, F7 loads them.
struct ScreenKey {
    std::uint8_t scan_code;
    void (*run)(Session&);
};
constexpr std::array<ScreenKey, 3> kScreenKeys{{
    {scan::kF1, HelpViewer},
    {scan::kF5, SaveConfiguration},
    {scan::kF7, LoadConfigurationFile},
}};

// F9 and F10 step the background colour up and down, F11 and F12 the menu colour.
struct ColourKey {
    std::uint8_t scan_code;
    UserColour colour;
    int step;
};
constexpr std::array<ColourKey, 4> kColourKeys{{
    {scan::kF9, UserColour::kBackground, +1},
    {scan::kF10, UserColour::kBackground, -1},
    {scan::kF11, UserColour::kMenu, +1},
    {scan::kF12, UserColour::kMenu, -1},
}};

void StepColour(Session& s, UserColour colour, int step) {
    const bool background = colour == UserColour::kBackground;
    int& choice = background ? s.screen.background_colour : s.screen.menu_colour;
    choice = (choice + step + 16) % 16;
    s.colour_shown = choice;
    ApplyColours(s.screen, choice, background ? kBackgroundIndex : kBoxInsideIndex);
    s.editor.file_status_shown = false;  // the colour status is not a file message
}

void React(Session& s, std::uint8_t key) {
    if (key == code::kEnter) {
        s.current_line = LineTypeAt(s.menu_choice);
    } else if (key >= '1' && key <= '9') {
        s.menu_choice = key - '1';
        s.current_line = LineTypeAt(s.menu_choice);
    } else if (IsExtended(key)) {
        switch (s.keyboard.last_scan_code) {
            case scan::kUp:
            case scan::kDown: {
                PutGlyphs(s.screen, 32, 12 + s.menu_choice,
                          kLineTypeNames[static_cast<std::size_t>(s.menu_choice)]);
                const int step = s.keyboard.last_scan_code == scan::kUp ? kLineTypeCount - 1 : 1;
                s.menu_choice = (s.menu_choice + step) % kLineTypeCount;
                HighlightChoice(s);
                break;
            }
            case scan::kAltX:
                throw EndProgram{fatal::kNone, 0};
            default:
                for (const ScreenKey& k : kScreenKeys) {
                    if (k.scan_code == s.keyboard.last_scan_code) k.run(s);
                }
                for (const ColourKey& k : kColourKeys) {
                    if (k.scan_code == s.keyboard.last_scan_code) StepColour(s, k.colour, k.step);
                }
                break;
        }
    }
}

}  // namespace

void FrontPage(Session& s) {
    while (true) {
        s.current_line.reset();
        if (s.editor.full_redraw) {
            DrawFrontPage(s);
            s.editor.full_redraw = false;
            HighlightChoice(s);
        } else {
            s.file_status.file_index = 0;
            FileStatus(s, kFrontPageStatus);
            WaitKey(s.keyboard, s.screen, 70, kHiddenCursorRow);
            FileStatus(s, kFrontPageStatus);
            s.editor.last_key = ReadKey(s.keyboard, s.platform);
            if (s.colour_shown) {
                // The colour status lies within the file status strip: the next erase takes it.
                s.editor.file_status_shown = true;
                s.colour_shown.reset();
            }
            React(s, s.editor.last_key);
        }
        if (s.current_line) {
            OpenLineType(s.engine.edit, *s.current_line);
            DrawCrossSection(s);
            LineEditor(s);
            s.engine.edit.entry_pending = false;
            s.editor.full_redraw = true;
        }
    }
}

}  // namespace quarven
