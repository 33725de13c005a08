// quarven-calc --field: the "Field solution" block and its notes, the JSON and CSV keys, the
// field solution of a design's solved dimensions, sweeps and batches on several threads in
// their order, and the refusals of the options and of a cross-section the solver cannot
// resolve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc_test_support.h"

namespace quarven::calc {
namespace {

using test_support::Json;
using test_support::RunInProcess;
using test_support::RunJson;

double FieldValue(const Json& doc, const std::string& key) {
    const Json* field = doc.Find("field");
    EXPECT_NE(field, nullptr);
    const Json* cell = field ? field->Find(key) : nullptr;
    EXPECT_NE(cell, nullptr) << key;
    const Json* value = cell ? cell->Find("value") : nullptr;
    return value && value->kind == Json::Kind::kNumber ? value->number : NAN;
}

// The text block, with the note where the formula is more than 1 % off (the nearly filled
// square coaxial line: the series reads 29 % low) and none where it is close.
TEST(CalcField, TextBlockAndItsNotes) {
    const auto close = RunInProcess({"coax", "--field"});
    ASSERT_EQ(close.status, 0) << close.err;
    EXPECT_NE(close.out.find("\nField solution\n"), std::string::npos);
    EXPECT_NE(close.out.find("Zo of the line  49.97"), std::string::npos) << close.out;
    EXPECT_EQ(close.out.find("note: the formula's"), std::string::npos);
    // The coaxial line's loss is per 100 m, as on its screen.
    EXPECT_NE(close.out.find("Cond. loss/100m"), std::string::npos);

    const auto far = RunInProcess({"square-coax", "--a", "3", "--b", "3.2", "--field"});
    ASSERT_EQ(far.status, 0) << far.err;
    EXPECT_NE(far.out.find("note: the formula's Zo is -28.8 % off the field solution"),
              std::string::npos)
        << far.out;
    // The balanced pair's loss leaves out the proximity effect: 45 % low at B/A = 1.2.
    const auto pair = RunInProcess({"balanced", "--a", "1", "--b", "1.2", "--field"});
    EXPECT_NE(pair.out.find("note: the formula's conductor loss is -45 % off"), std::string::npos)
        << pair.out;
}

// JSON: the keys of the field solution, its error estimate within the tolerance asked for,
// the exact coaxial Zo (eta0 / 2 pi) ln(B/A) and the formula's 0.07 % against it.
TEST(CalcField, JsonKeysAndTolerance) {
    const std::optional<Json> doc = RunJson(
        {"coax", "--a", "3", "--b", "6.903", "--field", "--json", "--field-tolerance", "0.01"});
    ASSERT_TRUE(doc);
    const double exact = 376.730313 / (2 * 3.14159265358979) * std::log(6.903 / 3);
    EXPECT_NEAR(FieldValue(*doc, "field_zo_ohm") / exact, 1.0, 1e-4);
    EXPECT_NEAR(FieldValue(*doc, "field_zo_diff_percent"), 0.07, 0.01);
    // The formula's C and L follow its Zo: 0.07 % low and high.
    EXPECT_NEAR(FieldValue(*doc, "field_capacitance_diff_percent"), -0.07, 0.01);
    EXPECT_NEAR(FieldValue(*doc, "field_inductance_diff_percent"), 0.07, 0.01);
    EXPECT_LT(FieldValue(*doc, "field_error_estimate_percent"), 0.01);
    EXPECT_GT(FieldValue(*doc, "field_loss_db_per_m"), 0.0);
    EXPECT_TRUE(doc->Find("field_converged") && doc->Find("field_converged")->boolean);
    ASSERT_TRUE(doc->Find("field_error"));
    EXPECT_EQ(doc->Find("field_error")->kind, Json::Kind::kNull);
}

// In design the field solution is of the solved width: the 50 ohm microstrip it solves is
// within 0.2 % of 50 ohms by the field too, its effective Er between 1 and Er.
TEST(CalcField, DesignSolvesTheDimensionsFirst) {
    const std::optional<Json> doc =
        RunJson({"microstrip", "--er", "4.8", "--b", "1.5", "--zo", "50", "--field", "--json"});
    ASSERT_TRUE(doc);
    EXPECT_NEAR(FieldValue(*doc, "field_zo_ohm"), 50.0, 0.1);
    const double eeff = FieldValue(*doc, "field_effective_er");
    EXPECT_GT(eeff, 1.0);
    EXPECT_LT(eeff, 4.8);
}

// A sweep and a batch on four threads write exactly what one thread writes, in order; the
// CSV header carries the field keys.
TEST(CalcField, ParallelRunsKeepTheirOrder) {
    const std::vector<std::string> sweep = {"microstrip", "--sweep", "a=0.2:6:0.4", "--field",
                                            "--csv"};
    auto one = sweep, four = sweep;
    one.insert(one.end(), {"--jobs", "1"});
    four.insert(four.end(), {"--jobs", "4"});
    const auto a = RunInProcess(one);
    const auto b = RunInProcess(four);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("field_zo_ohm,field_zo_diff_percent"), std::string::npos);
    EXPECT_EQ(test_support::Lines(a.out).size(), 16u);

    const std::string rows =
        "type,a,b\ncoax,1,3\nbalanced,1,1.5\nstripline,0.5,2\n"
        "microstrip,3,1\nwire-one,1,2\ntrough,1,3\n";
    const auto c = RunInProcess({"--batch", "-", "--field", "--json", "--jobs", "1"}, rows);
    const auto d = RunInProcess({"--batch", "-", "--field", "--json", "--jobs", "3"}, rows);
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, d.out);
    EXPECT_EQ(test_support::Lines(c.out).size(), 6u);
}

// Options that do not fit, and a cross-section the solver cannot resolve: a microstrip
// whose track is thinner than a millionth of its substrate's width.
TEST(CalcField, Refusals) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"waveguide", "--field"}, 1, "--field applies to types 1-8"},
        {{"coax", "--field-tolerance", "0.1"}, 1, "--field-tolerance needs --field"},
        {{"coax", "--field", "--field-tolerance", "0"}, 1, "from 0.001 to 10"},
        {{"coax", "--field", "--field-tolerance", "x"}, 1, "from 0.001 to 10"},
        {{"coax", "--jobs", "0"}, 1, "--jobs 0 is not a whole number"},
        {{"coax", "--jobs", "2.5"}, 1, "--jobs 2.5 is not a whole number"},
        {{"microstrip", "--b", "100", "--a", "1000", "--t", "0.001", "--freq", "10000", "--field"},
         2,
         "--field: no field solution: conductor 1: a side is below 1e-6"},
    };
    for (const Case& c : cases) {
        const auto run = RunInProcess(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_TRUE(run.out.empty());
        }
    }
}

}  // namespace
}  // namespace quarven::calc
