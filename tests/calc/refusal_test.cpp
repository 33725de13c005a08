// Refused inputs (the message names the input, the value and the limits exactly as the
// limits line shows them; exit status 2 and nothing on standard output), the notes of
// values that a recalculation changed, and bad command lines.
#include <gtest/gtest.h>

#include "calc_test_support.h"

namespace quarven::calc {
namespace {

using test_support::DriveScreen;
using test_support::RunInProcess;
using test_support::Typed;

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    std::string expected;  // the message after "quarven-calc: refused: ", up to any "; "
};

const RefusedCase kRefusedCases[] = {
    // 6.903 / 1.0512711 = 6.5663, shown as 6.566; the lower limit 0.0088 is raised to 0.1.
    {"coax A above B / MinRatioBA",
     {"coax", "--a", "6.567"},
     "--a (Dimension A) = 6.567 is outside the limits 0.100 to 6.566 mm"},
    // B is held, A taken at 0.1 mm: the upper limit is 60 ln(6.903 / 0.1) = 254.07.
    {"coax Zo below 3 / sqrt(Er)",
     {"coax", "--zo", "2.9"},
     "--zo (Zo of the line) = 2.9 is outside the limits 3.000 to 254.1 \xCE\xA9"},
    // Cut-off of A 3, B 20: 191 / 23 = 8.304 GHz.
    {"coax frequency above the cut-off",
     {"coax", "--b", "20", "--freq", "9000"},
     "--freq (Test Frequency) = 9000 is outside the limits 10.00 to 8304 MHz"},
    {"not a number",
     {"coax", "--er", "4,8"},
     "--er (Permittivity Er) = 4,8 is not a number; the limits are 1.000 to 30.00"},
    // 1.5 skin depths of copper at 1000 MHz: 2.090 um / 0.666667 = 3.135 um.
    {"stripline track below 1.5 skin depths",
     {"stripline", "--t", "0.002"},
     "--t (Track thickness) = 0.002 is outside the limits 0.003 to 2.250 mm"},
    {"microstrip Zo above the narrowest track",
     {"microstrip", "--zo", "152"},
     "--zo (Zo of the line) = 152 is outside the limits 7.674 to 151.9 \xCE\xA9"},
    {"waveguide frequency below the catalogue",
     {"waveguide", "--freq", "469"},
     "--freq (Guide frequency) = 469 is outside the limits 470.0 to 90000 MHz"},
    {"waveguide size that does not carry the frequency",
     {"waveguide", "--wr", "28"},
     "--wr (Waveguide size) = 28 does not carry the guide frequency 10000 MHz; its band is 26500 "
     "to 40000 MHz"},
};

TEST(CalcRefusal, MessageNamesInputValueAndShownLimits) {
    for (const RefusedCase& c : kRefusedCases) {
        const auto run = RunInProcess(c.args);
        EXPECT_EQ(run.status, kExitRefused) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        const std::string prefix = "quarven-calc: refused: " + c.expected;
        EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << c.name;
        EXPECT_EQ(run.err.back(), '\n') << c.name;
    }
}

// A value equal to the shown limit is accepted although the exact limit is a little lower.
TEST(CalcRefusal, TheShownLimitAcceptsItself) {
    const auto run = RunInProcess({"coax", "--a", "6.566", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto doc = test_support::ReadJson(run.out);
    ASSERT_TRUE(doc);
    EXPECT_EQ(std::strtof((*doc)["inputs"]["a_mm"]["value"].text.c_str(), nullptr), 6.566f);
}

// The limits of a row are those the screen shows after the inputs entered before it.
TEST(CalcRefusal, LimitsFollowTheInputsEnteredBefore) {
    const auto screen = DriveScreen(LineType::kStripline, 7, {{20, "10"}, {23, "0.5"}});
    const LimitsLine shown = ShownLimits(screen->engine, row::kThickness);
    const auto run =
        RunInProcess({"stripline", "--metal", "tin", "--freq", "10", "--b", "0.5", "--t", "0.05"});
    EXPECT_EQ(run.status, kExitRefused);
    std::string lower = shown.lower_text.substr(shown.lower_text.find_first_not_of(' '));
    EXPECT_NE(run.err.find("= 0.05 is outside the limits " + lower), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1.5 skin depths of Tin at 10 MHz"), std::string::npos) << run.err;
}

// Either dimension bounds the other: B = 30 must come before A = 10, and A = 0.5 before
// B = 2; the screen user would enter them in that order.
TEST(CalcRefusal, BothDimensionsAreEnteredInAnOrderTheLimitsAllow) {
    struct Pair {
        const char* a;
        const char* b;
        std::vector<Typed> typed;
    };
    for (const Pair& p :
         {Pair{"10", "30", {{23, "30"}, {22, "10"}}}, Pair{"0.5", "2", {{22, "0.5"}, {23, "2"}}}}) {
        const auto run = RunInProcess({"coax", "--a", p.a, "--b", p.b, "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto doc = test_support::ReadJson(run.out);
        ASSERT_TRUE(doc);
        const auto screen = DriveScreen(LineType::kCoaxial, 1, p.typed);
        EXPECT_EQ(std::strtof((*doc)["inputs"]["zo_ohm"]["value"].text.c_str(), nullptr),
                  Input(screen->engine.parameters, LineType::kCoaxial, row::kZo));
    }
    const auto impossible = RunInProcess({"coax", "--a", "10", "--b", "5"});
    EXPECT_EQ(impossible.status, kExitRefused);
    EXPECT_EQ(impossible.out, "");
}

struct NoteCase {
    const char* name;
    std::vector<std::string> args;
    std::string note;  // expected within a "quarven-calc: note: " line
};

const NoteCase kNoteCases[] = {
    // Tin at 10 MHz: skin depth 53.96 um, 1.5 of them 0.0809 mm.
    {"thickness raised",
     {"stripline", "--metal", "tin", "--freq", "10"},
     "Track thickness 0.035 mm raised to 0.0809378 mm: a track is at least 1.5 skin depths"},
    // A 3 and B 200: cut-off 191 / 203 GHz = 940.9 MHz, below the default 1000 MHz.
    {"frequency lowered to the cut-off",
     {"coax", "--b", "200"},
     "Test Frequency 1000 MHz lowered to 940.887 MHz: the test frequency is held at the cut-off"},
    // The shown lower limit 0.003 accepts itself; the recalculation then raises the track to
    // the exact 1.5 skin depths: Rs = sqrt(pi 1000 0.4 pi / 5.8e7) = 0.0082502 ohm, skin
    // depth 1000 / Rs / 5.8e7 = 0.0020898 mm, / 0.666667 = 0.0031347 mm.
    {"thickness at the shown limit raised",
     {"stripline", "--t", "0.003"},
     "Track thickness 0.003 mm raised to 0.00313471 mm"},
    // B 2 on the coaxial line holds A below 2 / 1.0512711 = 1.902 mm: 1.9 changes nothing.
    {"dimensions within each other's limits", {"coax", "--b", "2", "--a", "1.9"}, ""},
    // B 30 raises the lower limit of the track width to 30 / 20.
    {"dimension clamped",
     {"stripline", "--b", "30"},
     "Dimension A 1.1904 mm raised to 1.5 mm: held at its lower limit"},
    {"waveguide size derived",
     {"waveguide", "--freq", "30000"},
     "a user size was derived, as the frequency lay outside the band of the guide or A/B outside "
     "1.8 to 2.5: Dimension A 22.86 mm -> 7.33333 mm, Dimension B 10.16 mm -> 3.49206 mm"},
    {"waveguide sizes offered",
     {"waveguide", "--freq", "30000"},
     "standard sizes for 30000 MHz: WR 34, WR 28 (choose one with --wr)"},
};

TEST(CalcNotes, ChangesByTheRecalculationAreReported) {
    for (const NoteCase& c : kNoteCases) {
        const auto run = RunInProcess(c.args);
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
        EXPECT_NE(run.out, "") << c.name;
        if (c.note.empty()) {
            EXPECT_EQ(run.err, "") << c.name;
        } else {
            EXPECT_NE(run.err.find("quarven-calc: note: " + c.note), std::string::npos)
                << c.name << "\n"
                << run.err;
        }
    }
}

TEST(CalcNotes, JsonListsTheNotes) {
    const auto run = RunInProcess({"coax", "--b", "200", "--json"});
    const auto doc = test_support::ReadJson(run.out);
    ASSERT_TRUE(doc);
    ASSERT_EQ((*doc)["notes"].items.size(), 1u);
    EXPECT_EQ(
        (*doc)["notes"].items[0].text.rfind("Test Frequency 1000 MHz lowered to 940.887 MHz", 0),
        0u);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

const UsageCase kUsageCases[] = {
    {"no type", {"--er", "2"}, "no line type given"},
    {"unknown type", {"twinax"}, "unknown line type twinax"},
    {"unknown option", {"coax", "--width", "2"}, "unknown option --width"},
    {"input of another type", {"coax", "--t", "0.1"}, "--t is not an input of coax"},
    {"missing value", {"coax", "--er"}, "--er needs a value"},
    {"twice", {"coax", "--a", "1", "--a", "2"}, "--a given twice"},
    {"unknown metal", {"coax", "--metal", "lead"}, "unknown metal lead"},
    {"both dimensions in design",
     {"coax", "--zo", "50", "--a", "1", "--b", "3"},
     "--zo solves one dimension"},
    {"solved dimension given",
     {"coax", "--zo", "50", "--solve", "a", "--a", "1"},
     "--solve a: Dimension A is solved"},
    {"track width given in design",
     {"microstrip", "--zo", "50", "--a", "1"},
     "--zo solves the track width"},
    {"solve without Zo", {"coax", "--solve", "b"}, "--solve needs --zo"},
    {"size with dimensions",
     {"waveguide", "--wr", "90", "--a", "20"},
     "--wr sets Dimensions A and B"},
    {"no such size", {"waveguide", "--wr", "91"}, "no standard waveguide WR 91"},
    {"json and csv", {"coax", "--json", "--csv"}, "--json and --csv exclude each other"},
    {"sweep of a given input",
     {"coax", "--a", "1", "--sweep", "a=1:2:1"},
     "--a is both given and swept"},
    {"sweep step zero", {"coax", "--sweep", "a=1:2:0"}, "--sweep: the step of a sweep"},
    {"sweep step away from stop", {"coax", "--sweep", "a=1:2:-1"}, "--sweep: the step of a sweep"},
    {"log sweep through zero",
     {"coax", "--sweep", "tand=0:0.01:x5"},
     "--sweep: a logarithmic sweep"},
};

TEST(CalcUsage, BadCommandLinesExitWithStatusOne) {
    for (const UsageCase& c : kUsageCases) {
        const auto run = RunInProcess(c.args);
        EXPECT_EQ(run.status, kExitUsage) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err.rfind(std::string("quarven-calc: ") + c.message, 0), 0u) << c.name << "\n"
                                                                                   << run.err;
    }
}

}  // namespace
}  // namespace quarven::calc
