// The option table behind quarven-calc: options given as name and value pairs read exactly
// as the same command line, the help and the batch columns follow the table, and metals are
// found by the names of the engine's metal table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/help.h"
#include "calc/option_names.h"
#include "calc/request.h"
#include "calc/typed_names.h"
#include "engine/parameters.h"

namespace quarven::calc {
namespace {

struct PairCase {
    const char* name;
    std::vector<std::string> args;     // the command line
    std::vector<OptionValue> options;  // the same as pairs
    const char* error;                 // "" when usable
};

// The messages are those of the command line, written out here as the user reads them.
const PairCase kPairCases[] = {
    {"design",
     {"microstrip", "--zo", "50", "--b=62mil", "--metal", "gold", "--json"},
     {{"type", "microstrip"}, {"zo", "50"}, {"b", "62mil"}, {"metal", "gold"}, {"json", {}}},
     ""},
    {"sweep",
     {"coax", "--sweep", "a=1:2:0.5", "--csv"},
     {{"type", "coax"}, {"sweep", "a=1:2:0.5"}, {"csv", {}}},
     ""},
    {"unknown option",
     {"coax", "--width", "2"},
     {{"type", "coax"}, {"width", "2"}},
     "unknown option --width"},
    {"switch with a value",
     {"coax", "--json=yes"},
     {{"type", "coax"}, {"json", "yes"}},
     "--json takes no value"},
    {"value option without value",
     {"coax", "--metal"},
     {{"type", "coax"}, {"metal", {}}},
     "--metal needs a value"},
    {"given twice",
     {"coax", "--wr", "90", "--wr", "75"},
     {{"type", "coax"}, {"wr", "90"}, {"wr", "75"}},
     "--wr given twice"},
    {"two types",
     {"coax", "stripline"},
     {{"type", "coax"}, {"type", "stripline"}},
     "unexpected argument stripline"},
    {"unknown type", {"twinax"}, {{"type", "twinax"}}, "unknown line type twinax"},
    {"version is main's", {"--version"}, {{"version", {}}}, "unknown option --version"},
    {"wr off the waveguide",
     {"coax", "--wr", "90"},
     {{"type", "coax"}, {"wr", "90"}},
     "--wr applies to the waveguide only"},
    {"input of another type",
     {"coax", "--wall", "1"},
     {{"type", "coax"}, {"wall", "1"}},
     "--wall is not an input of coax (inputs: --er --tand --freq --zo --a --b)"},
    // The board lines read the same common options, and their inputs by their own table.
    {"board line design",
     {"coupled-stripline", "--zdiff", "90", "--b=0.5mm", "--metal", "gold", "--csv"},
     {{"type", "coupled-stripline"},
      {"zdiff", "90"},
      {"b", "0.5mm"},
      {"metal", "gold"},
      {"csv", {}}},
     ""},
    {"switch with a value on a board line",
     {"cpw", "--json=yes"},
     {{"type", "cpw"}, {"json", "yes"}},
     "--json takes no value"},
    {"board line option without value",
     {"gcpw", "--zo"},
     {{"type", "gcpw"}, {"zo", {}}},
     "--zo needs a value"},
    {"given twice on a board line",
     {"gcpw", "--metal", "gold", "--metal", "silver"},
     {{"type", "gcpw"}, {"metal", "gold"}, {"metal", "silver"}},
     "--metal given twice"},
    {"a board line and a screen type",
     {"cpw", "coax"},
     {{"type", "cpw"}, {"type", "coax"}},
     "unexpected argument coax"},
    {"screen input on a board line",
     {"coupled-microstrip", "--wall", "1"},
     {{"type", "coupled-microstrip"}, {"wall", "1"}},
     "--wall does not apply to coupled-microstrip (inputs: --er --tand --freq --w --s --h --t "
     "--zdiff --zcomm)"},
    {"board input on a screen type",
     {"stripline", "--zdiff", "100"},
     {{"type", "stripline"}, {"zdiff", "100"}},
     "--zdiff is not an input of stripline (inputs: --er --tand --freq --zo --a --b --t)"},
};

TEST(CalcOptions, PairsReadAsTheSameCommandLine) {
    for (const PairCase& c : kPairCases) {
        const ParsedArguments words = ParseArguments(c.args);
        const ParsedArguments pairs = ParseOptions(c.options);
        EXPECT_EQ(words.error, c.error) << c.name;
        EXPECT_EQ(pairs.error, c.error) << c.name;
        if (!words.error.empty()) continue;
        EXPECT_EQ(pairs.request.line_type, words.request.line_type) << c.name;
        EXPECT_EQ(pairs.request.entries, words.request.entries) << c.name;
        EXPECT_EQ(pairs.request.metal_index, words.request.metal_index) << c.name;
        EXPECT_EQ(pairs.request.format, words.request.format) << c.name;
        EXPECT_EQ(pairs.request.sweep.has_value(), words.request.sweep.has_value()) << c.name;
        ASSERT_EQ(pairs.request.board.has_value(), words.request.board.has_value()) << c.name;
        if (!words.request.board) continue;
        EXPECT_EQ(pairs.request.board->kind, words.request.board->kind) << c.name;
        EXPECT_EQ(pairs.request.board->input.h_mm, words.request.board->input.h_mm) << c.name;
        EXPECT_EQ(pairs.request.board->goal.zdiff_ohm, words.request.board->goal.zdiff_ohm)
            << c.name;
    }
}

TEST(CalcOptions, CommandLineWordsBecomeTheirPairs) {
    std::string error;
    const std::vector<OptionValue> options =
        OptionsOfArguments({"coax", "--er=2.1", "--zo", "50", "--ascii", "-h"}, error);
    EXPECT_EQ(error, "");
    const std::vector<OptionValue> expected = {
        {"type", "coax"}, {"er", "2.1"}, {"zo", "50"}, {"ascii", {}}, {"help", {}}};
    ASSERT_EQ(options.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(options[i].name, expected[i].name) << i;
        EXPECT_EQ(options[i].value, expected[i].value) << i;
    }
    OptionsOfArguments({"coax", "--zo"}, error);
    EXPECT_EQ(error, "--zo needs a value");
}

// Every option of the table is in --help; a row of a batch may give exactly the columns.
TEST(CalcOptions, HelpAndBatchColumnsFollowTheTable) {
    const std::string help = HelpText();
    for (const Option& option : kOptions) {
        EXPECT_EQ(IsBatchColumn(option.name), option.batch_column > 0) << option.name;
        if (option.section == HelpSection::kNone) continue;  // the TYPE word has a list of its own
        std::string usage = "  ";
        usage += option.usage.substr(0, option.usage.find('\n'));
        EXPECT_NE(help.find(usage), std::string::npos) << option.name;
    }
    const std::vector<std::string_view> columns = BatchColumns();
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), "type");
    std::string listed = "Columns:";
    for (const std::string_view column : columns) {
        listed += ' ';
        listed += column;
    }
    // The help wraps the list; compare it with the line breaks made blanks.
    std::string flat;
    for (std::size_t i = 0; i < help.size(); ++i) {
        if (help[i] == '\n') {
            while (i + 1 < help.size() && help[i + 1] == ' ')
                ++i;
            flat += ' ';
        } else {
            flat += help[i];
        }
    }
    EXPECT_NE(flat.find(listed + ";"), std::string::npos) << listed;
    EXPECT_FALSE(IsBatchColumn("sweep"));
    EXPECT_FALSE(IsBatchColumn("json"));
}

// The manual page describes every option of the table, written as roff writes "--" and "-".
TEST(CalcOptions, ManualNamesEveryOption) {
    std::ifstream manual(QUARVEN_CALC_MANUAL);
    std::stringstream page;
    page << manual.rdbuf();
    ASSERT_FALSE(page.str().empty());
    for (const Option& option : kOptions) {
        if (option.kind == OptionKind::kTypeWord) continue;  // TYPE, not an option
        std::string roff = "\\-\\-";
        for (const char c : option.name)
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.str().find(roff), std::string::npos) << roff;
    }
}

// The lines of the options, the lists that the tables give among them, keep to 78 columns.
TEST(CalcOptions, OptionLinesKeepToTheWidth) {
    const std::string text = HelpText();
    for (std::string_view help = text; !help.empty();) {
        const std::size_t end = help.find('\n');
        const std::string_view line = help.substr(0, end);
        if (line.rfind("  --", 0) == 0 || line.rfind(std::string(22, ' '), 0) == 0) {
            EXPECT_LE(line.size(), 78u) << line;
        }
        help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
    }
}

struct MetalCase {
    const char* typed;
    std::string_view table_name;  // as kMetalTable prints it, blank padded
};

const MetalCase kMetalCases[] = {
    {"silver", "Silver   "},  {"COPPER", "Copper   "},    {"Al 1100", "Al 1100  "},
    {"al-1100", "Al 1100  "}, {"aluminium", "Aluminium"}, {"aluminum", "Aluminium"},
    {"Tin", "Tin      "},
};

TEST(CalcOptions, MetalsAreFoundByTheNamesOfTheMetalTable) {
    for (const MetalCase& c : kMetalCases) {
        const std::optional<int> index = MetalIndexOf(c.typed);
        ASSERT_TRUE(index) << c.typed;
        EXPECT_EQ(kMetalTable[static_cast<std::size_t>(*index)].name, c.table_name) << c.typed;
    }
    EXPECT_FALSE(MetalIndexOf("lead"));
    EXPECT_FALSE(MetalIndexOf(""));
    EXPECT_EQ(MetalNameList(), "silver, copper, gold, aluminium, al1100, zinc, brass, tin");
    EXPECT_EQ(DefaultMetalName(), "copper");
    EXPECT_EQ(ParseArguments({"coax", "--metal", "lead"}).error,
              "unknown metal lead (silver, copper, gold, aluminium, al1100, zinc, brass, tin)");
}

}  // namespace
}  // namespace quarven::calc
