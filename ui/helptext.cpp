// Composition of the help text from the stored lines and the headings.
// Standard library and the engine's insulator table only; it must never include screen, keyboard or
// file headers.
#include "ui/helptext.h"

#include <algorithm>

namespace quarven {

namespace {

void PutAtFront(std::string& line, std::string_view text) {
    line.replace(0, text.size(), text);  // the line stays kHelpLineLength long
}

}  // namespace

void ComposeHelp(HelpText& help) {
    for (std::string& line : help.lines)
        line.assign(kHelpLineLength, ' ');

    for (std::size_t stored = 0; stored < kHelpLines.size(); ++stored)
        PutAtFront(help.lines[ComposedLine(stored)], kHelpLines[stored]);
    for (std::size_t i = 0; i < kHelpHeadings.size(); ++i)
        PutAtFront(help.lines[HeadingLine(i)], kHelpHeadings[i]);
}

static_assert(std::is_sorted(kSectionEnds.begin(), kSectionEnds.end()));
static_assert(kSectionEnds.back() + 1 == kHelpStoredLineCount);
// Each section end adds two lines and the two plain blank lines one each.
static_assert(kHelpStoredLineCount + 2 * kSectionEnds.size() + 2 == kHelpTextLineCount);

}  // namespace quarven
