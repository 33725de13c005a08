// quarven-calc on the coplanar and coupled lines: each output form against the line models
// it reports, designs, the refusals with their limits and reachable ranges, and the usage
// errors of options that do not fit these types.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calc/batch.h"
#include "calc/json_writer.h"
#include "calc/lines/analysis.h"
#include "calc/lines_command.h"
#include "calc_test_support.h"

namespace quarven::calc {
namespace {

using test_support::CommandRun;
using test_support::Json;
using test_support::JsonReader;
using test_support::RunInProcess;

Json Document(const CommandRun& run) {
    const std::optional<Json> doc = JsonReader(run.out).Document();
    EXPECT_TRUE(doc.has_value()) << run.out;
    return doc.value_or(Json{});
}

float Value(const Json& doc, const std::string& group, const std::string& key) {
    return static_cast<float>(doc[group][key]["value"].number);
}

// The JSON of an analysis holds the model's figures of the same cross-section, in the
// shortest decimal that reads back to the stored single.
TEST(PcbLines, JsonHoldsTheModelsFigures) {
    struct Case {
        lines::LineKind kind;
        std::vector<std::string> args;
        lines::LineInput in;  // the same section as the arguments give
    };
    const std::array<Case, 4> cases{{
        {lines::LineKind::kCpw,
         {"cpw", "--w", "0.5", "--s", "0.15", "--h", "62mil", "--t", "1oz", "--er", "3.66",
          "--freq", "2.4GHz", "--json"},
         {0.5f, 0.15f, 1.5748f, 0.035f, 3.66f, 0.02f, 2400.0f, 5.8e7f}},
        {lines::LineKind::kGcpw,
         {"gcpw", "--w", "1.1", "--s", "0.25", "--json"},
         {1.1f, 0.25f, 1.6f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f}},
        {lines::LineKind::kCoupledMicrostrip,
         {"coupled-microstrip", "--w", "0.127", "--s", "0.127", "--h", "0.1", "--freq", "5GHz",
          "--metal", "gold", "--json"},
         {0.127f, 0.127f, 0.1f, 0.035f, 4.3f, 0.02f, 5000.0f, 4.1e7f}},
        {lines::LineKind::kCoupledStripline,
         {"coupled-stripline", "--w", "0.2", "--s", "0.2", "--b", "0.5", "--t", "0.5oz", "--json"},
         {0.2f, 0.2f, 0.5f, 0.0175f, 4.3f, 0.02f, 1000.0f, 5.8e7f}},
    }};
    for (const Case& c : cases) {
        const CommandRun run = RunInProcess(c.args);
        ASSERT_EQ(run.status, kExitDone) << run.err;
        const Json doc = Document(run);
        const lines::LineResult r = lines::Analyse(c.kind, c.in);
        EXPECT_EQ(doc["type"].text, lines::LineKindName(c.kind));
        EXPECT_EQ(doc["mode"].text, "analysis");
        if (lines::IsCoupled(c.kind)) {
            EXPECT_EQ(Value(doc, "data", "zdiff_ohm"), r.zdiff_ohm);
            EXPECT_EQ(Value(doc, "data", "zcomm_ohm"), r.zcomm_ohm);
            EXPECT_EQ(Value(doc, "data", "odd_effective_er"), r.odd.effective_er);
            EXPECT_EQ(Value(doc, "data", "even_conductor_loss_db_per_m"),
                      r.even.conductor_loss_db_per_m);
        } else {
            EXPECT_EQ(Value(doc, "data", "zo_ohm"), r.even.zo_ohm);
            EXPECT_EQ(Value(doc, "data", "effective_er"), r.even.effective_er);
            EXPECT_EQ(Value(doc, "data", "dielectric_loss_db_per_m"),
                      r.even.dielectric_loss_db_per_m);
        }
    }
}

// Zero-thickness metal: its conductor loss is null in JSON, and a note says why.
TEST(PcbLines, ZeroThicknessHasNoConductorLoss) {
    const CommandRun run = RunInProcess({"coupled-stripline", "--t", "0", "--json"});
    ASSERT_EQ(run.status, kExitDone);
    const Json doc = Document(run);
    EXPECT_EQ(doc["data"]["odd_conductor_loss_db_per_m"]["value"].kind, Json::Kind::kNull);
    EXPECT_NE(run.err.find("conductor loss is unbounded"), std::string::npos) << run.err;
}

// A design: the solved dimension gives the target, is marked computed, and the other stays.
TEST(PcbLines, DesignsSolveTheirDimension) {
    struct Case {
        std::vector<std::string> args;
        std::string solved;  // the key of the solved dimension(s)
        std::string kept;
        std::string target_key;
        float target;
    };
    const std::array<Case, 5> cases{{
        {{"cpw", "--zo", "50", "--s", "0.15", "--json"}, "w_mm", "s_mm", "zo_ohm", 50.0f},
        {{"gcpw", "--zo", "60", "--w", "1", "--solve", "s", "--json"},
         "s_mm",
         "w_mm",
         "zo_ohm",
         60.0f},
        {{"coupled-microstrip", "--zdiff", "100", "--s", "0.15", "--json"},
         "w_mm",
         "s_mm",
         "zdiff_ohm",
         100.0f},
        {{"coupled-microstrip", "--zdiff", "90", "--w", "0.12", "--solve", "s", "--json"},
         "s_mm",
         "w_mm",
         "zdiff_ohm",
         90.0f},
        {{"coupled-stripline", "--zdiff", "100", "--zcomm", "30", "--json"},
         "w_mm",
         "s_mm",
         "zcomm_ohm",
         30.0f},
    }};
    for (const Case& c : cases) {
        const CommandRun run = RunInProcess(c.args);
        ASSERT_EQ(run.status, kExitDone) << c.args[0] << run.err;
        const Json doc = Document(run);
        EXPECT_EQ(doc["mode"].text, "design");
        EXPECT_TRUE(doc["inputs"][c.solved]["computed"].boolean) << c.args[0];
        EXPECT_NEAR(Value(doc, "data", c.target_key) / c.target, 1.0f, 2e-6f) << c.args[0];
        if (c.target_key == "zcomm_ohm") {
            // Both dimensions solved: Zdiff too.
            EXPECT_TRUE(doc["inputs"][c.kept]["computed"].boolean);
            EXPECT_NEAR(Value(doc, "data", "zdiff_ohm") / 100.0f, 1.0f, 2e-6f);
        } else {
            EXPECT_FALSE(doc["inputs"][c.kept]["computed"].boolean) << c.args[0];
        }
    }
}

// Refusals: an input outside its limits, with the limits; a target out of reach, with the
// range the model reaches. Nothing on standard output, exit status 2.
TEST(PcbLines, RefusalsSayTheRange) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // W of a coupled microstrip on 0.1 mm: 0.05 to 20 H, 0.005 to 2 mm.
    lines::LineInput in = DefaultLineInput(lines::LineKind::kCpw);
    const lines::Range w = lines::SolvedRange(lines::LineKind::kCpw, lines::Field::kW, in);
    in.w_mm = w.lower;
    const float highest = lines::ImpedancesOf(lines::LineKind::kCpw, in).zo_ohm;
    char reach[64];
    std::snprintf(reach, sizeof reach, "to %.4g ohm", static_cast<double>(highest));
    const std::array<Case, 4> cases{{
        {{"coupled-microstrip", "--w", "5"},
         "refused: --w (Track width W) = 5 is outside the limits 0.005 to 2 mm"},
        {{"cpw", "--er", "40"},
         "refused: --er (Permittivity Er) = 40 is outside the limits 1 to 30"},
        {{"cpw", "--zo", "500", "--ascii"}, reach},
        {{"coupled-stripline", "--zdiff", "100", "--zcomm", "20"},
         "refused: --zcomm 20 ohm is beyond what the model reaches"},
    }};
    for (const Case& c : cases) {
        const CommandRun run = RunInProcess(c.args);
        EXPECT_EQ(run.status, kExitRefused) << c.args[0];
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(PcbLines, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::array<Case, 9> cases{{
        {{"cpw", "--a", "1"}, "--a does not apply to cpw"},
        {{"gcpw", "-x"}, "unknown option -x"},
        {{"coupled-stripline", "--w", "0.1", "--bogus"}, "unknown option --bogus"},
        {{"cpw", "--b", "1"}, "--b is not an input of cpw"},
        {{"coupled-stripline", "--h", "1"}, "--h is not an input of coupled-stripline"},
        {{"cpw", "--zdiff", "100"}, "--zdiff is not an input of cpw"},
        {{"coupled-microstrip", "--zdiff", "100", "--w", "0.1"},
         "--zdiff solves the track width: leave out --w"},
        {{"coupled-microstrip", "--zcomm", "30"}, "--zcomm needs --zdiff"},
        {{"gcpw", "--zo", "50", "--solve", "b"}, "--solve takes w or s on gcpw"},
    }};
    for (const Case& c : cases) {
        const CommandRun run = RunInProcess(c.args);
        EXPECT_EQ(run.status, kExitUsage) << c.args[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// --help and --list-insulators answer alone, whatever the line type beside them.
TEST(PcbLines, HelpAndInsulatorsAnswerAsOnEveryType) {
    for (const char* option : {"--help", "--list-insulators"}) {
        const CommandRun alone = RunInProcess({option});
        ASSERT_EQ(alone.status, kExitDone) << option;
        for (const char* type : {"cpw", "gcpw", "coupled-microstrip", "coupled-stripline"}) {
            const CommandRun run = RunInProcess({type, "--w", "0.3", option});
            EXPECT_EQ(run.status, kExitDone) << type << ' ' << option << run.err;
            EXPECT_EQ(run.out, alone.out) << type << ' ' << option;
        }
    }
}

// A sweep is one calculation per point; the CSV has one row each, and a refused point a row
// that says so (exit status 2).
TEST(PcbLines, SweepRowsWithARefusedPoint) {
    const CommandRun run =
        RunInProcess({"coupled-microstrip", "--sweep", "zdiff=80:200:40", "--csv"});
    EXPECT_EQ(run.status, kExitRefused);
    std::vector<std::string> lines_out;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);)
        lines_out.push_back(line);
    ASSERT_EQ(lines_out.size(), 5u) << run.out;  // header, 80, 120, 160, 200
    EXPECT_EQ(lines_out[0].rfind("er,tand,freq_mhz,w_mm,s_mm,height_mm,t_mm,zdiff_ohm", 0), 0u);
    EXPECT_NE(lines_out[1].find(",ok,"), std::string::npos);
    EXPECT_NE(lines_out[4].find(",refused,"), std::string::npos) << lines_out[4];
}

// --degrees: the length of a quarter wave on the odd mode of a pair, lambda / 4.
TEST(PcbLines, LengthOfAQuarterWave) {
    const CommandRun run = RunInProcess({"coupled-microstrip", "--degrees", "90", "--json"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const Json doc = Document(run);
    EXPECT_NEAR(
        Value(doc, "length", "length_mm") / (Value(doc, "data", "odd_line_lambda_mm") / 4.0f), 1.0f,
        1e-6f);
    EXPECT_NEAR(Value(doc, "length", "electrical_length_deg"), 90.0f, 1e-4f);
}

// --batch: each row's columns added to the command line's; a row that the limits refuse, or
// that names a type beside the command line's, says so in its line (exit status 2).
TEST(PcbLines, BatchRows) {
    const CommandRun run =
        RunInProcess({"coupled-microstrip", "--h", "0.1", "--batch", "-", "--csv"},
                     "w,s,zdiff,type\n0.1,0.15,,\n,0.2,100,\n"
                     ",0.2,900,\n0.1,0.2,,cpw\n");
    EXPECT_EQ(run.status, kExitRefused) << run.err;
    std::vector<std::string> rows;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 5u) << run.out;
    EXPECT_EQ(rows[0].rfind("row,type,er,", 0), 0u);
    lines::LineInput first = DefaultLineInput(lines::LineKind::kCoupledMicrostrip);
    first.w_mm = 0.1f;
    first.s_mm = 0.15f;
    const float zdiff = lines::Analyse(lines::LineKind::kCoupledMicrostrip, first).zdiff_ohm;
    std::string zdiff_field = ",";
    zdiff_field.append(ShortestText(zdiff)).append(",");
    EXPECT_NE(rows[1].find(zdiff_field), std::string::npos) << rows[1];
    // The designed row: its Zdiff column holds the target to a single's resolution.
    const auto column_of = [&](const std::string& key) {
        const std::optional<std::vector<std::string>> header = SplitCsvLine(rows[0]);
        for (std::size_t i = 0; header && i < header->size(); ++i) {
            if ((*header)[i] == key) return i;
        }
        return std::size_t{0};
    };
    const std::optional<std::vector<std::string>> designed = SplitCsvLine(rows[2]);
    ASSERT_TRUE(designed.has_value());
    EXPECT_NEAR(std::stof((*designed)[column_of("zdiff_ohm")]), 100.0f, 1e-4f) << rows[2];
    EXPECT_NE(rows[3].find("refused,--zdiff 900 ohm is beyond"), std::string::npos) << rows[3];
    EXPECT_NE(rows[4].find("refused,the line type is given twice: coupled-microstrip on the "
                           "command line and cpw in the type column"),
              std::string::npos)
        << rows[4];
}

// --field: the field solution of the same cross-section beside the formula, with the
// formula's difference from it; a cross-section outside the published model's range says
// so with the field's figure. The tolerance reads as on the other types.
TEST(PcbLines, FieldSolutionBesideTheFormula) {
    const CommandRun run = RunInProcess({"coupled-microstrip", "--s", "0.04", "--t", "0", "--field",
                                         "--field-tolerance", "1", "--json"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const Json doc = Document(run);
    const float field = Value(doc, "field", "field_zdiff_ohm");
    const float formula = Value(doc, "data", "zdiff_ohm");
    EXPECT_GT(field, 0.0f);
    // The formula at 1 GHz on 0.1 mm is within 1 % of its static value, which is compared.
    EXPECT_NEAR(Value(doc, "field", "field_zdiff_diff_percent"), 100.0f * (formula / field - 1.0f),
                1.0f);
    EXPECT_TRUE(doc["field_converged"].boolean);
    // S/H = 0.4 is within Kirschning and Jansen's range; S = 0.04 mm on 0.1 mm (0.4) is, but a
    // gap of 0.004 would not be: the note names the field's figure.
    const CommandRun narrow = RunInProcess(
        {"coupled-microstrip", "--s", "0.008", "--t", "0", "--field", "--field-tolerance", "2"});
    ASSERT_EQ(narrow.status, kExitDone) << narrow.err;
    EXPECT_NE(narrow.err.find("is outside 0.1 to 10, where Kirschning and Jansen checked their "
                              "model; the field solution gives Zdiff = "),
              std::string::npos)
        << narrow.err;
    const CommandRun loose = RunInProcess({"cpw", "--field", "--field-tolerance", "20"});
    EXPECT_EQ(loose.status, kExitUsage);
    EXPECT_NE(loose.err.find("--field-tolerance 20 is not a number from 0.001 to 10"),
              std::string::npos)
        << loose.err;
}

}  // namespace
}  // namespace quarven::calc
