// The composed help: line width and character set, where the headings, blank lines, insulator
// table and closing stamp land, the table's columns, and what the manual must name.
#include "ui/helptext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace quarven {
namespace {

const HelpText& Composed() {
    static const HelpText help = [] {
        HelpText h;
        ComposeHelp(h);
        return h;
    }();
    return help;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string PaddedTo77(std::string_view text) {
    std::string line(text);
    line.resize(77, ' ');
    return line;
}

// The layout of the 182 lines, written out from the page plan rather than from the
// composition's own tables: heading lines, the lines left blank, and the first and last
// composed line of every block of stored text.
struct Block {
    int first, last, stored_first;
};
constexpr Block kBlocks[] = {
    {0, 0, 0},        // title
    {2, 13, 1},       // opening notes
    {16, 31, 13},     // Description
    {34, 44, 29},     // Why I wrote it
    {47, 59, 40},     // Entering data
    {62, 84, 53},     // Some details
    {87, 107, 76},    // Waveguides
    {110, 113, 97},   // Trough lines
    {116, 125, 101},  // Microstrip line
    {128, 140, 111},  // Striplines
    {143, 153, 124},  // Balanced lines
    {155, 170, 135},  // insulator table
    {173, 179, 151},  // Distribution
};
constexpr int kBlankLines[] = {1, 14, 32, 45, 60, 85, 108, 114, 126, 141, 154, 171, 180};

TEST(ComposeHelp, EveryLineIs77PrintableCharacters) {
    for (std::size_t n = 0; n < Composed().lines.size(); ++n) {
        const std::string& line = Composed().lines[n];
        ASSERT_EQ(line.size(), 77u) << "line " << n;
        for (char c : line)
            ASSERT_TRUE(c >= 32 && c <= 126) << "line " << n;
    }
}

TEST(ComposeHelp, HeadingsStandAloneAtTheirLines) {
    const std::pair<int, std::string_view> headings[] = {
        {15, "Description"},      {33, "Why I wrote it"}, {46, "Entering data"},
        {61, "Some details"},     {86, "Waveguides"},     {109, "Trough lines"},
        {115, "Microstrip line"}, {127, "Striplines"},    {142, "Balanced lines"},
        {172, "Distribution"},
    };
    for (const auto& [n, name] : headings) {
        EXPECT_EQ(Composed().lines[n], PaddedTo77(name)) << "line " << n;
    }
}

TEST(ComposeHelp, StampIsTheLastLine) {
    const std::string& last = Composed().lines[181];
    EXPECT_EQ(last.substr(0, 7), "Quarven");
    EXPECT_TRUE(IsBlank(std::string_view(last).substr(15)));
}

TEST(ComposeHelp, BlankLinesWhereThePlanLeavesThem) {
    for (int n : kBlankLines)
        EXPECT_TRUE(IsBlank(Composed().lines[n])) << "line " << n;
}

TEST(ComposeHelp, StoredLinesFillTheirBlocksInOrder) {
    for (const Block& block : kBlocks) {
        for (int n = block.first; n <= block.last; ++n) {
            const int stored = block.stored_first + (n - block.first);
            EXPECT_EQ(Composed().lines[n], PaddedTo77(kHelpLines[stored])) << "line " << n;
            EXPECT_FALSE(IsBlank(Composed().lines[n])) << "stored line " << stored << " is empty";
        }
    }
}

TEST(ComposeHelp, HighlightedLinesAreTheTitleHeadingsAndTableTitle) {
    std::set<int> expected{0, 155, 181};
    for (int n : {15, 33, 46, 61, 86, 109, 115, 127, 142, 172})
        expected.insert(n);
    EXPECT_EQ(std::set<int>(kHighlightLines.begin(), kHighlightLines.end()), expected);
    EXPECT_NE(Composed().lines[0].find("Information"), std::string::npos);
    EXPECT_NE(Composed().lines[0].find("Help"), std::string::npos);
    EXPECT_NE(Composed().lines[155].find("Permittivity"), std::string::npos);
    EXPECT_NE(Composed().lines[155].find("Loss tangent"), std::string::npos);
    EXPECT_NE(Composed().lines[155].find("Soft"), std::string::npos);
}

TEST(ComposeHelp, ComposingTwiceGivesTheSameText) {
    HelpText again;
    again.lines.fill("left over from before");
    ComposeHelp(again);
    EXPECT_EQ(again.lines, Composed().lines);
}

// A cell of the insulator table: a right-aligned number, or dots where no value is known.
// Returns false for anything else; sets `value` when it is a number.
bool ReadCell(std::string_view cell, bool& known, double& value) {
    if (cell.empty() || cell.front() != ' ') return false;  // a blank keeps cells apart
    std::string_view text = cell.substr(cell.find_first_not_of(' '));
    if (text.find_first_not_of('.') == std::string_view::npos) {
        known = false;
        return text.size() >= 3;
    }
    std::string owned(text);
    char* end = nullptr;
    value = std::strtod(owned.c_str(), &end);
    known = true;
    return end == owned.c_str() + owned.size();
}

TEST(InsulatorTable, RowsKeepTheColumns) {
    // Lines 157..170: 14 materials. Name in 20 characters, permittivity at three frequencies
    // and loss tangent at three in 8 characters each, softening point in 7. The values must be
    // ones the line screens accept: Er 1 to 30, loss tangent 0 to 0.1.
    std::set<std::string> names;
    for (int n = 157; n <= 170; ++n) {
        std::string_view line = Composed().lines[n];
        std::string_view name = line.substr(0, 20);
        EXPECT_NE(name.front(), ' ') << "line " << n;
        EXPECT_EQ(name.back(), ' ') << "line " << n;
        names.insert(std::string(name));
        int known_values = 0;
        for (int column = 0; column < 6; ++column) {
            bool known = false;
            double value = 0;
            ASSERT_TRUE(ReadCell(line.substr(20 + 8 * column, 8), known, value))
                << "line " << n << " column " << column;
            if (!known) continue;
            ++known_values;
            if (column < 3) {
                EXPECT_GE(value, 1.0) << "line " << n;
                EXPECT_LE(value, 30.0) << "line " << n;
            } else {
                EXPECT_GT(value, 0.0) << "line " << n;
                EXPECT_LE(value, 0.1) << "line " << n;
            }
        }
        EXPECT_GE(known_values, 2) << "line " << n << " has too few values";
        bool known = false;
        double softening_c = 0;
        ASSERT_TRUE(ReadCell(line.substr(68, 7), known, softening_c)) << "line " << n;
        if (known) {
            EXPECT_EQ(softening_c, static_cast<int>(softening_c)) << "line " << n;
        }
        EXPECT_TRUE(IsBlank(line.substr(75))) << "line " << n;
    }
    EXPECT_EQ(names.size(), 14u);
}

TEST(InsulatorTable, HeadingNamesTheFrequenciesAboveTheirColumns) {
    std::string_view heading = Composed().lines[156];
    for (int group = 0; group < 2; ++group) {
        EXPECT_EQ(heading.substr(20 + 24 * group, 24), "    1MHz  100MHz 3000MHz");
    }
    EXPECT_NE(heading.substr(68).find("C"), std::string_view::npos);
}

TEST(HelpContent, NamesTheFilesAndEveryKey) {
    std::string all;
    for (const std::string& line : Composed().lines)
        all += line + ' ';
    for (std::string_view word : {"QUARVEN.CFG",
                                  "QUARVEN.DOC",
                                  "F1",
                                  "F3",
                                  "F4",
                                  "F5",
                                  "F7",
                                  "F8",
                                  "F9",
                                  "F10",
                                  "F11",
                                  "F12",
                                  "Alt+X",
                                  "Esc",
                                  "Enter",
                                  "Insert",
                                  "Delete",
                                  "Backspace",
                                  "Home",
                                  "End",
                                  "Page Up",
                                  "Space",
                                  "GNU General Public License",
                                  "WARRANTY"}) {
        EXPECT_NE(all.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace quarven
