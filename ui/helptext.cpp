// Composition of the help text from the stored lines and the headings.
// Standard library and the engine's insulator table only; it must never include screen, keyboard or
// file headers.
#include "helptext.h"

#include <algorithm>

namespace quarven {

namespace {

// The stored line that ends each section. After it the composed text gets one blank line and
// the next heading, so every heading has a blank line above it and its section right below.
// After the last stored line the "heading" is the closing stamp.
constexpr std::array<std::size_t, kHelpHeadings.size()> kSectionEnds{12,  28,  39,  52,  75, 96,
                                                                     100, 110, 123, 150, 157};

// The title line and the last stored line before the insulator table are followed by a blank
// line without a heading.
constexpr bool FollowedByBlank(std::size_t stored) {
    return stored == 0 || stored == 134;
}

void PutAtFront(std::string& line, std::string_view text) {
    line.replace(0, text.size(), text);  // the line stays kHelpLineLength long
}

}  // namespace

void ComposeHelp(HelpText& help) {
    for (std::string& line : help.lines)
        line.assign(kHelpLineLength, ' ');

    std::size_t shift = 0;
    std::size_t next_heading = 0;
    for (std::size_t stored = 0; stored < kHelpLines.size(); ++stored) {
        PutAtFront(help.lines[stored + shift], kHelpLines[stored]);
        if (FollowedByBlank(stored)) shift += 1;
        if (next_heading < kSectionEnds.size() && kSectionEnds[next_heading] == stored) {
            shift += 2;
            PutAtFront(help.lines[stored + shift], kHelpHeadings[next_heading]);
            ++next_heading;
        }
    }
}

static_assert(std::is_sorted(kSectionEnds.begin(), kSectionEnds.end()));
static_assert(kSectionEnds.back() + 1 == kHelpStoredLineCount);
// Each section end adds two lines and the two plain blank lines one each.
static_assert(kHelpStoredLineCount + 2 * kSectionEnds.size() + 2 == kHelpTextLineCount);

}  // namespace quarven
