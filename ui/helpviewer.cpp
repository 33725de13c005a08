// The help viewer: draws a page of the help text, scrolls by line or page, exports the
// text on S or W, and leaves on any other key.
#include "ui/helpviewer.h"

#include <algorithm>

#include "screen/pc_keys.h"
#include "ui/crosssection.h"

namespace quarven {
namespace {

constexpr int kRowsShown = 28;
constexpr int kPageStep = 27;
constexpr int kLastTop = static_cast<int>(kHelpTextLineCount) - kRowsShown;  // 154
// Space pages down; the page it would reach from the last page starts again at the top.
constexpr int kSpacePastLastPage = kLastTop + kPageStep;

bool Highlighted(int line) {
    return std::find(kHighlightLines.begin(), kHighlightLines.end(), line) != kHighlightLines.end();
}

void DrawPage(Session& s) {
    for (int r = 0; r < kRowsShown; ++r) {
        const int n = s.help_top + r;
        const std::string& line = s.help.lines[static_cast<std::size_t>(n)];
        if (Highlighted(n)) {
            s.screen.text_attribute = n == 0 ? 10 : kOrangeIndex;
            WriteAttrText(s.screen, 1, r, line);
        } else {
            PutGlyphs(s.screen, 1, r, line);
        }
    }
}

}  // namespace

void HelpViewer(Session& s) {
    if (s.engine.edit.entry_pending) RecalculateOnScreen(s);
    ClearScreen(s.screen, 0);
    ShowScreenTitle(s, "Help");
    s.screen.text_attribute = kOrangeIndex;
    WriteAttrText(s.screen, 6, 29,
                  "Use Page Up/Down, Home/End \x18\x19 or Space Bar, other key to exit");
    while (true) {
        DrawPage(s);
        FileStatus(s, kHelpStatus);
        WaitKey(s.keyboard, s.screen, 0, kHiddenCursorRow);
        const std::uint8_t key = ReadKey(s.keyboard, s.platform);
        bool leave = false;
        if (key == ' ') {
            s.help_top += kPageStep;
            if (s.help_top == kSpacePastLastPage) s.help_top = 0;
        } else if (key == 'S' || key == 'W') {
            SaveHelpExport(s);
        } else if (IsExtended(key)) {
            switch (s.keyboard.last_scan_code) {
                case scan::kUp:
                    --s.help_top;
                    break;
                case scan::kDown:
                    ++s.help_top;
                    break;
                case scan::kPgUp:
                    s.help_top -= kPageStep;
                    break;
                case scan::kPgDn:
                    s.help_top += kPageStep;
                    break;
                case scan::kHome:
                    s.help_top = 0;
                    break;
                case scan::kEnd:
                    s.help_top = kLastTop;
                    break;
                default:
                    leave = true;
                    break;
            }
        } else {
            leave = true;
        }
        if (leave) break;
        s.help_top = std::clamp(s.help_top, 0, kLastTop);
    }
    if (s.current_line) DrawCrossSection(s);
    s.editor.full_redraw = true;
}

}  // namespace quarven
