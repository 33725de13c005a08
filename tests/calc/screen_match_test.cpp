// The calculator's numbers against the line screen's: the same inputs typed into the
// headless program and given as options must show the same text on every row.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay.h"
#include "calc/command.h"
#include "files/memory_filesystem.h"
#include "screen/cp437.h"

namespace quarven {
namespace {

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Characters [column, column + count) of a UTF-8 line.
std::string Cells(const std::string& row, int column, int count) {
    return Utf8Slice(row, column, count);
}

// Label and value of every input and result the line screen shows.
std::map<std::string, std::string> ScreenValues(const std::string& keys) {
    std::string error;
    MemoryFileSystem files;
    const std::optional<ReplayResult> result = ReplayKeys(keys, files, error);
    EXPECT_TRUE(result.has_value()) << error;
    if (!result) return {};
    std::vector<std::string> rows;
    std::istringstream in(result->final_text);
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    std::map<std::string, std::string> values;
    for (int r = 18; r <= 25 && r < static_cast<int>(rows.size()); ++r) {
        const std::string& row = rows[static_cast<std::size_t>(r)];
        const std::string input = Trim(Cells(row, 13, 15));
        if (!input.empty() && r <= 24) {
            std::string value = Cells(row, 28, 10);
            if (value.back() == '*') value.pop_back();  // the asterisk of the solved value
            values[input] = Trim(value);
        }
        const std::string data = Trim(Cells(row, 41, 15));
        if (!data.empty() && r >= 19) values[data] = Trim(Cells(row, 56, 10));
    }
    return values;
}

std::map<std::string, std::string> CalcValues(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    EXPECT_EQ(calc::RunCommand(args, out, err), 0) << err.str();
    std::map<std::string, std::string> values;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 16) continue;
        std::string value = Trim(line.substr(15));
        if (!value.empty() && value.back() == '*') value.pop_back();
        values[Trim(line.substr(0, 15))] = Trim(value);
    }
    return values;
}

struct MatchCase {
    const char* type;
    const char* menu_digit;
    const char* design_zo;  // typed over the shown Zo, same digit count
};

TEST(CalcMatchesScreen, AnalysisAndDesignOnEveryLineType) {
    const MatchCase cases[] = {
        {"coax", "1", "75"},      {"square-coax", "2", "60"}, {"trough", "3", "90"},
        {"balanced", "4", "250"}, {"wire-one", "5", "200"},   {"wire-two", "6", "120"},
        {"stripline", "7", "60"}, {"microstrip", "8", "60"},  {"waveguide", "9", nullptr},
    };
    for (const MatchCase& c : cases) {
        std::vector<std::pair<std::string, std::vector<std::string>>> runs;
        runs.push_back({c.menu_digit, {c.type}});
        // A guide for 77 GHz: a next mode too high to show in MHz in its field.
        if (std::string(c.type) == "waveguide")
            runs.push_back({"977000<Enter><Esc>", {c.type, "--freq", "77GHz"}});
        if (c.design_zo) {
            runs.push_back(
                {std::string(c.menu_digit) + "<Down><Down><Down>" + c.design_zo + "<Enter>",
                 {c.type, "--zo", c.design_zo}});
        }
        for (const auto& [keys, args] : runs) {
            const auto screen = ScreenValues(keys);
            const auto calc = CalcValues(args);
            ASSERT_GE(screen.size(), 10u) << keys;
            for (const auto& [label, value] : screen) {
                const auto found = calc.find(label);
                ASSERT_NE(found, calc.end()) << c.type << ": no " << label;
                EXPECT_EQ(found->second, value) << c.type << " " << keys << ": " << label;
            }
        }
    }
}

}  // namespace
}  // namespace quarven
