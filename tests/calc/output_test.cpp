// The calculator's text and JSON output against an engine driven entry by entry as a user
// at the line screen would drive it, on every line type in analysis and design, and against
// known values of the default lines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "calc/line_keys.h"
#include "calc_test_support.h"
#include "engine/display_tables.h"

namespace quarven::calc {
namespace {

using test_support::DriveScreen;
using test_support::NumberText;
using test_support::ReadJson;
using test_support::RowValue;
using test_support::RunInProcess;
using test_support::Typed;

struct ScreenCase {
    const char* name;
    std::vector<std::string> args;
    LineType line_type;
    int metal_index;
    std::vector<Typed> typed;  // what the user types on the line screen for the same line
};

const ScreenCase kScreenCases[] = {
    {"coax analysis",
     {"coax", "--er", "2.29", "--a", "1.5", "--b", "5", "--freq", "3000"},
     LineType::kCoaxial,
     1,
     {{18, "2.29"}, {22, "1.5"}, {23, "5"}, {20, "3000"}}},
    {"coax design",
     {"coax", "--er", "2.29", "--b", "7.24", "--zo", "50"},
     LineType::kCoaxial,
     1,
     {{18, "2.29"}, {23, "7.24"}, {21, "50"}}},
    {"square coax analysis",
     {"square-coax", "--tand", "0.0002", "--a", "2", "--b", "6"},
     LineType::kSquareCoaxial,
     1,
     {{19, "0.0002"}, {22, "2"}, {23, "6"}}},
    {"square coax design of B",
     {"square-coax", "--zo", "60", "--solve", "b", "--a", "2"},
     LineType::kSquareCoaxial,
     1,
     {{22, "2"}, {21, "60"}}},
    {"trough analysis in brass",
     {"trough", "--metal", "BRASS", "--b", "12"},
     LineType::kTrough,
     6,
     {{23, "12"}}},
    {"trough design", {"trough", "--zo", "50"}, LineType::kTrough, 1, {{21, "50"}}},
    {"balanced analysis",
     {"balanced", "--a", "1", "--b", "10", "--freq", "30"},
     LineType::kBalanced,
     1,
     {{22, "1"}, {23, "10"}, {20, "30"}}},
    // Re-entering A as shown makes it the dimension entered last, so Zo solves B.
    {"balanced design of B",
     {"balanced", "--zo", "450", "--solve", "b"},
     LineType::kBalanced,
     1,
     {{22, "3"}, {21, "450"}}},
    {"wire one analysis",
     {"wire-one", "--er", "2.2", "--a", "1", "--b", "3"},
     LineType::kWireOne,
     1,
     {{18, "2.2"}, {22, "1"}, {23, "3"}}},
    {"wire one design",
     {"wire-one", "--zo", "100", "--a", "1.5"},
     LineType::kWireOne,
     1,
     {{22, "1.5"}, {21, "100"}}},
    {"wire two analysis",
     {"wire-two", "--a", "1", "--b", "5"},
     LineType::kWireTwo,
     1,
     {{22, "1"}, {23, "5"}}},
    {"wire two design",
     {"wire-two", "--zo", "120", "--b", "8"},
     LineType::kWireTwo,
     1,
     {{23, "8"}, {21, "120"}}},
    {"stripline analysis",
     {"stripline", "--er", "2.2", "--tand", "0.0009", "--freq", "5000", "--b", "1.6", "--a", "1.3",
      "--t", "0.018"},
     LineType::kStripline,
     1,
     {{18, "2.2"}, {19, "0.0009"}, {20, "5000"}, {23, "1.6"}, {22, "1.3"}, {24, "0.018"}}},
    {"stripline design",
     {"stripline", "--zo", "75", "--b", "2"},
     LineType::kStripline,
     1,
     {{23, "2"}, {21, "75"}}},
    {"microstrip analysis",
     {"microstrip", "--er", "3.66", "--b", "0.508", "--a", "1.1", "--freq", "2400"},
     LineType::kMicrostrip,
     1,
     {{18, "3.66"}, {20, "2400"}, {23, "0.508"}, {22, "1.1"}}},
    {"microstrip design in gold",
     {"microstrip", "--er", "4.5", "--b", "1.6", "--zo", "50", "--freq", "2400", "--metal", "gold"},
     LineType::kMicrostrip,
     2,
     {{18, "4.5"}, {20, "2400"}, {23, "1.6"}, {21, "50"}}},
    {"waveguide of a standard size",
     {"waveguide", "--freq", "30000", "--wr", "28"},
     LineType::kWaveguide,
     1,
     {{18, "30000"}, {0, "28"}}},
    {"waveguide of a user size",
     {"waveguide", "--a", "40", "--b", "20", "--freq", "6000", "--wall", "2", "--wavelengths",
      "1.5"},
     LineType::kWaveguide,
     1,
     {{19, "40"}, {20, "20"}, {18, "6000"}, {21, "2"}, {22, "1.5"}}},
};

std::vector<std::string> With(std::vector<std::string> args, const std::string& extra) {
    args.push_back(extra);
    return args;
}

// The number of a row's value text: up to the blank before the unit.
std::string FirstToken(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    const std::size_t end = text.find(' ', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST(CalcOutput, TextShowsWhatTheLineScreenShows) {
    for (const ScreenCase& c : kScreenCases) {
        const auto screen = DriveScreen(c.line_type, c.metal_index, c.typed);
        const Engine& e = screen->engine;
        const auto run = RunInProcess(c.args);
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
        EXPECT_EQ(run.err, "") << c.name;

        for (int row = 18; row <= LastRow(c.line_type); ++row) {
            const std::size_t index = InputIndex(c.line_type, row);
            const auto value = RowValue(run.out, std::string(kLabelTable[index]));
            ASSERT_TRUE(value) << c.name << " row " << row;
            const std::string expected =
                NumberText(Input(e.parameters, c.line_type, row), kValueModes[index]);
            EXPECT_EQ(FirstToken(*value), expected) << c.name << " row " << row;
            const bool asterisk = row == e.solved_row;
            EXPECT_EQ(value->find('*') != std::string::npos, asterisk) << c.name << " row " << row;
        }
        for (std::size_t entry = 0; entry < ResultCount(c.line_type); ++entry) {
            const DataRow data = DataRows(c.line_type)[entry];
            const auto value = RowValue(run.out, std::string(DataLabelText(data.label)));
            ASSERT_TRUE(value) << c.name << " entry " << entry;
            const std::string expected = NumberText(e.electrical_data.entries[entry], data.mode);
            EXPECT_EQ(FirstToken(*value), expected) << c.name << " entry " << entry;
        }
        if (c.line_type == LineType::kWaveguide) {
            EXPECT_NE(run.out.find("Waveguide  " + screen->surface.caption), std::string::npos)
                << c.name;
        }
    }
}

TEST(CalcOutput, JsonHoldsTheEngineValuesExactly) {
    for (const ScreenCase& c : kScreenCases) {
        const auto screen = DriveScreen(c.line_type, c.metal_index, c.typed);
        const Engine& e = screen->engine;
        const auto run = RunInProcess(With(c.args, "--json"));
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
        const auto doc = ReadJson(run.out);
        ASSERT_TRUE(doc) << c.name << " is not JSON:\n" << run.out;
        EXPECT_EQ((*doc)["type"].text, kTypeKeys[Index(c.line_type)]) << c.name;
        EXPECT_EQ((*doc)["notes"].kind, test_support::Json::Kind::kArray) << c.name;

        for (int row = 18; row <= LastRow(c.line_type); ++row) {
            const InputKey& key = InputKeyOf(c.line_type, row);
            const test_support::Json& cell = (*doc)["inputs"][std::string(key.field)];
            ASSERT_EQ(cell.kind, test_support::Json::Kind::kObject) << c.name << " " << key.name;
            const float stored = Input(e.parameters, c.line_type, row);
            EXPECT_EQ(std::strtof(cell["value"].text.c_str(), nullptr), stored)
                << c.name << " " << key.name;
            EXPECT_EQ(cell["unit"].text, key.unit) << c.name;
            const FormatMode mode = kValueModes[InputIndex(c.line_type, row)];
            EXPECT_EQ(cell["shown"].text, NumberText(stored, mode)) << c.name << " " << key.name;
        }
        for (std::size_t entry = 0; entry < ResultCount(c.line_type); ++entry) {
            const DataRow data = DataRows(c.line_type)[entry];
            const DataKey& key = DataKeyOf(data.label, data.mode);
            const test_support::Json& cell = (*doc)["data"][std::string(key.field)];
            ASSERT_EQ(cell.kind, test_support::Json::Kind::kObject) << c.name << " " << key.field;
            const float value = e.electrical_data.entries[entry];
            EXPECT_EQ(std::strtof(cell["value"].text.c_str(), nullptr), value)
                << c.name << " " << key.field;
            EXPECT_EQ(cell["shown"].text, NumberText(value, data.mode))
                << c.name << " " << key.field;
        }
    }
}

struct KnownValue {
    const char* name;
    std::vector<std::string> args;
    const char* label;    // screen label of the row
    const char* shown;    // the row's value text as the terminal shows it
    const char* section;  // "inputs" or "data"
    const char* key;
    double value;
    double tolerance;
    const char* source;
};

const KnownValue kKnownValues[] = {
    {"coax Zo",
     {"coax"},
     "Zo of the line",
     " 50.00 \xCE\xA9 *",
     "inputs",
     "zo_ohm",
     50.0,
     0.005,
     "60 ln(6.903 / 3) at Er 1"},
    {"coax loss",
     {"coax"},
     "Loss/100 metres",
     " 10.92 dB",
     "data",
     "loss_db_per_100m",
     10.92,
     0.005,
     "copper, loss tangent 0.000001, 1000 MHz"},
    {"coax cut-off",
     {"coax"},
     "Cut-off freq.",
     " 19.29 Ghz",
     "data",
     "cutoff_ghz",
     19.287,
     0.001,
     "191 / (6.903 + 3)"},
    // 49.999 has two decimals on the screen, so it shows as 50.00.
    {"stripline Zo",
     {"stripline"},
     "Zo of the line",
     " 50.00 \xCE\xA9 *",
     "inputs",
     "zo_ohm",
     49.999,
     0.0005,
     "Wheeler at the default stripline"},
    {"stripline skin depth",
     {"stripline"},
     "Skin depth@T.F.",
     " 2.090 \xC2\xB5m",
     "data",
     "skin_depth_um",
     2.090,
     0.0005,
     "copper at 1000 MHz"},
    {"microstrip 50 ohm width",
     {"microstrip", "--zo", "50"},
     "Dimension A",
     " 2.647 mm*",
     "inputs",
     "a_mm",
     2.6473,
     0.00005,
     "design at 100 MHz"},
    {"microstrip 50 ohm width at 10 GHz",
     {"microstrip", "--zo", "50", "--freq", "10000"},
     "Dimension A",
     " 2.859 mm*",
     "inputs",
     "a_mm",
     2.859,
     0.0005,
     "the design targets the dispersive Zo"},
    {"waveguide guide lambda",
     {"waveguide"},
     "Guide lambda",
     " 39.71 mm",
     "data",
     "guide_lambda_mm",
     39.707,
     0.0005,
     "WR 90 at 10000 MHz"},
    {"waveguide below cut-off",
     {"waveguide"},
     "dB/mm below Fc",
     " 1.193680",
     "data",
     "below_cutoff_db_per_mm",
     1.193680,
     5e-7,
     "27.287525 / 22.86, six decimals"},
    {"waveguide Zo",
     {"waveguide", "--ascii"},
     "Waveguide Zo",
     " 221.9 ohm",
     "data",
     "waveguide_zo_ohm",
     221.92,
     0.005,
     "b/a x 120 pi x guide lambda / lambda0"},
};

TEST(CalcOutput, KnownValuesOfTheDefaultLines) {
    for (const KnownValue& k : kKnownValues) {
        const auto text = RunInProcess(k.args);
        ASSERT_EQ(text.status, 0) << k.name;
        EXPECT_EQ(RowValue(text.out, k.label).value_or("missing"), k.shown)
            << k.name << " (" << k.source << ")";
        const auto json = RunInProcess(With(k.args, "--json"));
        const auto doc = ReadJson(json.out);
        ASSERT_TRUE(doc) << k.name;
        EXPECT_NEAR((*doc)[k.section][k.key]["value"].number, k.value, k.tolerance)
            << k.name << " (" << k.source << ")";
    }
}

TEST(CalcOutput, CsvOfOneCalculationIsAHeaderAndARow) {
    const auto run = RunInProcess({"coax", "--csv"});
    ASSERT_EQ(run.status, 0);
    const auto lines = test_support::Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0].rfind("er,tand,freq_mhz,zo_ohm,a_mm,b_mm,loss_db_per_100m,loss_db_per_m,", 0), 0u);
    // The single nearest 0.000001 reads back from the six-digit text.
    EXPECT_EQ(lines[1].rfind("1,1e-06,1000,", 0), 0u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 4), ",ok,");
}

TEST(CalcOutput, HelpListsTypesOptionsAndDefaults) {
    const auto run = RunInProcess({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const std::string_view type : kTypeKeys)
        EXPECT_NE(run.out.find("  " + std::string(type) + " "), std::string::npos) << type;
    // clang-format off
    for (const char* option :
         {"--er", "--tand", "--freq", "--zo", "--a", "--b", "--t", "--metal", "--wall",
          "--wavelengths", "--wr", "--solve", "--json", "--csv", "--sweep", "--length", "--degrees",
          "--insulator", "--list-insulators", "--plot", "--plot-y", "--batch"})
        // clang-format on
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_NE(run.out.find("microstrip   er 4.8 tand 0.01 freq 100 a 2.6474 b 1.5 t 0.035"),
              std::string::npos);
}

}  // namespace
}  // namespace quarven::calc
