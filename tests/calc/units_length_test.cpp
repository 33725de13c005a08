// Numbers with unit suffixes, the shortest decimals of JSON and CSV, the keys that name one
// quantity in one unit on every line type, and the electrical length of --length and
// --degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "calc/line_keys.h"
#include "calc_test_support.h"

namespace quarven::calc {
namespace {

using test_support::Json;
using test_support::ReadJson;
using test_support::RunInProcess;

Json JsonOf(const std::vector<std::string>& args) {
    std::vector<std::string> with_json = args;
    with_json.push_back("--json");
    const auto run = RunInProcess(with_json);
    EXPECT_NE(run.status, kExitUsage) << run.err;
    const auto doc = ReadJson(run.out);
    EXPECT_TRUE(doc) << run.out << run.err;
    return doc.value_or(Json{});
}

float Value(const Json& doc, const char* section, const char* key) {
    return std::strtof(doc[section][key]["value"].text.c_str(), nullptr);
}

TEST(CalcUnits, SuffixesGiveTheScreensUnits) {
    struct Case {
        std::vector<std::string> args;
        const char* key;
        float expected;  // single rounding of the exact product
        const char* source;
    };
    const Case cases[] = {
        {{"microstrip", "--b", "62mil"},
         "b_mm",
         static_cast<float>(62 * 0.0254L),
         "1 mil = 0.0254 mm"},
        {{"microstrip", "--b", "0.06in"}, "b_mm", 1.524f, "1 in = 25.4 mm"},
        {{"microstrip", "--t", "35um"}, "t_mm", 0.035f, "1 um = 0.001 mm"},
        {{"microstrip", "--t", "1oz"}, "t_mm", 0.035f, "35 um per oz"},
        {{"microstrip", "--t", "0.5OZ"}, "t_mm", 0.0175f, "35 um per oz, any case"},
        {{"microstrip", "--t", "2oz"}, "t_mm", 0.07f, "35 um per oz"},
        {{"microstrip", "--freq", "2.4GHz"}, "freq_mhz", 2400.0f, "1 GHz = 1000 MHz"},
        {{"microstrip", "--freq", "2.4 ghz"}, "freq_mhz", 2400.0f, "a blank before the unit"},
        {{"microstrip", "--freq", "2400000kHz"}, "freq_mhz", 2400.0f, "1 kHz = 0.001 MHz"},
        {{"microstrip", "--freq", "2.4e9Hz"}, "freq_mhz", 2400.0f, "an exponent, then Hz"},
        {{"microstrip", "--freq", "500MHz"}, "freq_mhz", 500.0f, "the screen's own unit"},
        {{"coax", "--zo", "75ohm"}, "zo_ohm", 75.0f, "the screen's own unit"},
        {{"coax", "--b", "0.25in"}, "b_mm", 6.35f, "1 in = 25.4 mm"},
    };
    for (const Case& c : cases) {
        const Json doc = JsonOf(c.args);
        EXPECT_EQ(Value(doc, "inputs", c.key), c.expected)
            << c.args.back() << " (" << c.source << ")";
    }
}

TEST(CalcUnits, ASuffixThatDoesNotFitIsRefusedWithTheOnesThatDo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"microstrip", "--freq", "2.4mm"},
         "--freq (Test Frequency) = 2.4mm has a unit that does not fit; use Hz, kHz, MHz or GHz "
         "(a plain number is MHz)"},
        {{"microstrip", "--b", "2GHz"},
         "--b (Dimension B) = 2GHz has a unit that does not fit; use mm, um, mil or in (a plain "
         "number is mm)"},
        // Copper weight is a thickness, not a width.
        {{"microstrip", "--b", "1oz"},
         "--b (Dimension B) = 1oz has a unit that does not fit; use mm, um, mil or in"},
        {{"microstrip", "--t", "1ft"},
         "--t (Track thickness) = 1ft has a unit that does not fit; use mm, um, mil, in or oz"},
        {{"microstrip", "--er", "4.5mm"},
         "--er (Permittivity Er) = 4.5mm takes a plain number, without a unit"},
        // 300 mil = 7.62 mm, above 6.903 / 1.0512711 = 6.566 mm.
        {{"coax", "--a", "300mil"},
         "--a (Dimension A) = 300mil (7.62 mm) is outside the limits 0.100 to 6.566 mm"},
    };
    for (const Case& c : cases) {
        const auto run = RunInProcess(c.args);
        EXPECT_EQ(run.status, kExitRefused) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(std::string("quarven-calc: refused: ") + c.message, 0), 0u)
            << run.err;
    }
}

TEST(CalcUnits, SweepBoundsTakeSuffixes) {
    const Json doc = JsonOf({"microstrip", "--sweep", "b=50mil:70mil:10mil"});
    std::vector<float> points;
    for (const Json& point : doc["points"].items)
        points.push_back(std::strtof(point["inputs"]["b_mm"]["value"].text.c_str(), nullptr));
    // 50, 60 and 70 mil at 0.0254 mm each.
    EXPECT_EQ(points, (std::vector<float>{1.27f, 1.524f, 1.778f}));
    const auto bad = RunInProcess({"microstrip", "--sweep", "b=1GHz:2GHz:x3"});
    EXPECT_EQ(bad.status, kExitUsage);
    EXPECT_NE(bad.err.find("use mm, um, mil or in"), std::string::npos) << bad.err;
}

// Every number of a document, wherever it stands.
void Numbers(const Json& value, std::vector<std::string>& out) {
    if (value.kind == Json::Kind::kNumber) out.push_back(value.text);
    for (const Json& item : value.items)
        Numbers(item, out);
    for (const auto& member : value.members)
        Numbers(member.second, out);
}

// Each number reads back to a single, and no text of fewer significant digits does.
TEST(CalcDecimals, EveryNumberIsTheShortestThatReadsBack) {
    const Json stripline =
        JsonOf({"stripline", "--er", "0.9e1", "--sweep", "freq=10:10000:x5", "--length", "1in"});
    const Json microstrip = JsonOf({"microstrip", "--zo", "50"});
    EXPECT_EQ(microstrip["inputs"]["er"]["value"].text, "4.8");
    EXPECT_EQ(microstrip["inputs"]["tand"]["value"].text, "0.01");
    std::vector<std::string> numbers;
    Numbers(stripline, numbers);
    Numbers(microstrip, numbers);
    ASSERT_GT(numbers.size(), 100u);
    for (const std::string& text : numbers) {
        const float value = std::strtof(text.c_str(), nullptr);
        for (int digits = 1; digits < 9; ++digits) {
            char shorter[32];
            std::snprintf(shorter, sizeof shorter, "%.*g", digits, static_cast<double>(value));
            if (std::strtof(shorter, nullptr) == value) {
                // The shortest text has this many significant digits: the printed one too.
                std::string mantissa = text.substr(0, text.find_first_of("eE"));
                std::string significant;
                for (const char c : mantissa) {
                    if (std::isdigit(static_cast<unsigned char>(c))) significant += c;
                }
                significant.erase(0, significant.find_first_not_of('0'));
                while (significant.size() > 1 && significant.back() == '0')
                    significant.pop_back();
                EXPECT_LE(static_cast<int>(significant.size()), digits) << text;
                break;
            }
        }
    }
}

// The loss per metre and the cut-off in MHz under the same key on every line type, and
// every key that any line type writes documented in the manual page.
TEST(CalcKeys, OneKeyForOneQuantityOnEveryType) {
    std::ifstream manual(QUARVEN_CALC_MANUAL);
    std::stringstream page;
    page << manual.rdbuf();
    ASSERT_FALSE(page.str().empty());
    std::set<std::string> keys;
    for (const LineType line_type : kLineTypes) {
        const std::size_t type = Index(line_type);
        const Json doc = JsonOf({std::string(kTypeKeys[type]), "--length", "10"});
        const Json& data = doc["data"];
        ASSERT_TRUE(data.Find("loss_db_per_m")) << kTypeKeys[type];
        const bool per_100m = IsTemLine(line_type) || IsWaveguide(line_type);
        if (per_100m) {
            EXPECT_EQ(data["loss_db_per_m"]["label"].text, "Loss per metre") << kTypeKeys[type];
            EXPECT_EQ(data["loss_db_per_m"]["shown"].kind, Json::Kind::kNull) << kTypeKeys[type];
            EXPECT_EQ(Value(doc, "data", "loss_db_per_m"),
                      static_cast<float>(Value(doc, "data", "loss_db_per_100m") / 100.0L))
                << kTypeKeys[type];
        } else {
            EXPECT_FALSE(data.Find("loss_db_per_100m")) << kTypeKeys[type];
        }
        if (line_type != LineType::kMicrostrip) {
            ASSERT_TRUE(data.Find("cutoff_mhz")) << kTypeKeys[type];
            if (!IsWaveguide(line_type)) {
                EXPECT_EQ(Value(doc, "data", "cutoff_mhz"),
                          static_cast<float>(Value(doc, "data", "cutoff_ghz") * 1000.0L));
            }
        }
        for (const char* section : {"inputs", "data", "length"}) {
            for (const auto& [key, cell] : doc[section].members) {
                keys.insert(key);
                // The unit of the key is the unit of its value.
                EXPECT_EQ(cell["unit"].kind, Json::Kind::kString) << key;
            }
        }
    }
    for (const std::string& key : keys)
        EXPECT_NE(page.str().find(key), std::string::npos) << key << " is not in the manual";
}

struct LengthCase {
    const char* name;
    std::vector<std::string> args;
    // The expected length, degrees and delay from the line's own results.
    std::function<std::array<double, 3>(const Json&)> expected;
    const char* source;
};

double Data(const Json& doc, const char* key) {
    return doc["data"][key]["value"].number;
}

TEST(CalcLength, ElectricalLengthDelayAndLoss) {
    const LengthCase cases[] = {
        {"quarter wave coax",
         {"coax", "--degrees", "90"},
         [](const Json&) {
             return std::array<double, 3>{299.793 / 4, 90, 1e6 / 1000 / 4};
         },
         "lambda = 299793 / 1000 MHz; a quarter period of 1 GHz is 250 ps"},
        {"coax in polyethylene",
         {"coax", "--er", "2.25", "--length", "100mm"},
         [](const Json&) {
             return std::array<double, 3>{100, 360 * 100 / (299.793 / 1.5), 100 * 1.5 / 0.299793};
         },
         "lambda = 299.793 / sqrt(2.25); delay = L sqrt(Er) / c"},
        {"microstrip an inch long",
         {"microstrip", "--freq", "2.4GHz", "--length", "1in"},
         [](const Json& doc) {
             const double lambda = Data(doc, "line_lambda_mm");
             return std::array<double, 3>{25.4, 360 * 25.4 / lambda, 25.4 / (lambda * 2400) * 1e6};
         },
         "degrees = 360 L / Line lambda; delay = L / (lambda f)"},
        {"waveguide of one guide wavelength",
         {"waveguide", "--degrees", "360"},
         [](const Json&) {
             // WR 90 at 10 GHz: lambda0 = 29.9793 mm, cut-off wavelength 2 x 22.86 mm.
             const double lambda0 = 299793.0 / 10000;
             const double lambda_g = 1 / std::sqrt(1 / (lambda0 * lambda0) - 1 / (45.72 * 45.72));
             return std::array<double, 3>{lambda_g, 360, lambda_g * lambda_g / lambda0 / 0.299793};
         },
         "group delay L lambda_g / (c lambda0)"},
    };
    for (const LengthCase& c : cases) {
        const Json doc = JsonOf(c.args);
        const std::array<double, 3> expected = c.expected(doc);
        const Json& length = doc["length"];
        EXPECT_NEAR(length["length_mm"]["value"].number, expected[0], 1e-5 * expected[0]) << c.name;
        EXPECT_NEAR(length["electrical_length_deg"]["value"].number, expected[1],
                    1e-5 * expected[1])
            << c.name << " (" << c.source << ")";
        EXPECT_NEAR(length["delay_ps"]["value"].number, expected[2], 1e-5 * expected[2])
            << c.name << " (" << c.source << ")";
        const bool per_m = c.args[0] == "microstrip";
        const double loss_db_per_m =
            per_m ? Data(doc, "loss_db_per_m") : Data(doc, "loss_db_per_100m") / 100;
        EXPECT_NEAR(length["loss_db"]["value"].number, loss_db_per_m * expected[0] / 1000,
                    1e-5 * loss_db_per_m * expected[0] / 1000)
            << c.name;
    }
}

TEST(CalcLength, InTextCsvAndSweeps) {
    const auto text = RunInProcess({"coax", "--degrees", "90"});
    ASSERT_EQ(text.status, 0);
    EXPECT_EQ(test_support::RowValue(text.out, "Electrical len.").value_or(""), " 90.00 deg");
    EXPECT_EQ(test_support::RowValue(text.out, "Delay").value_or(""), " 250.0 ps");
    EXPECT_EQ(test_support::RowValue(text.out, "Line length").value_or(""), " 74.95 mm");

    const auto csv =
        RunInProcess({"coax", "--sweep", "freq=100:1000:x2", "--degrees", "90", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = test_support::Lines(csv.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].find(",length_mm,electrical_length_deg,delay_ps,loss_db,status"),
              std::string::npos)
        << rows[0];
    // A quarter wave at 100 MHz: 2500 ps; at 1000 MHz: 250 ps.
    EXPECT_NE(rows[1].find(",749.4825,90,2500,"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find(",74.94825,90,250,"), std::string::npos) << rows[2];

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"coax", "--length", "1", "--degrees", "2"},
          {"coax", "--length", "-1"},
          {"coax", "--length", "1GHz"},
          {"coax", "--degrees", "90deg"}}) {
        EXPECT_EQ(RunInProcess(args).status, kExitUsage) << args[1] << " " << args[2];
    }
}

}  // namespace
}  // namespace quarven::calc
