// Sweeps: the points of START:STOP:STEP and START:STOP:xN, one row per point, rows that
// cross a limit refused in place, and each row equal to a calculation of its own.
#include <gtest/gtest.h>

#include "calc_test_support.h"

namespace quarven::calc {
namespace {

using testing::Lines;
using testing::ReadJson;
using testing::RunInProcess;

std::vector<std::string> Inputs(const testing::Json& doc) {
    std::vector<std::string> inputs;
    for (const testing::Json& point : doc["points"].items)
        inputs.push_back(point["input"].text);
    return inputs;
}

TEST(CalcSweep, PointsOfLinearAndLogarithmicRanges) {
    struct Range {
        const char* sweep;
        std::vector<std::string> points;
    };
    const Range ranges[] = {
        {"a=1:8:1", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"a=1:2:0.25", {"1", "1.25", "1.5", "1.75", "2"}},
        // 0.1 does not add up exactly; the last point is kept all the same.
        {"er=1:1.3:0.1", {"1", "1.1", "1.2", "1.3"}},
        {"b=8:6:-1", {"8", "7", "6"}},
        {"freq=10:10000:x4", {"10", "100", "1000", "10000"}},
    };
    for (const Range& r : ranges) {
        const auto run = RunInProcess({"coax", "--sweep", r.sweep, "--json"});
        ASSERT_NE(run.status, kExitUsage) << r.sweep;  // a=7, 8 are refused
        const auto doc = ReadJson(run.out);
        ASSERT_TRUE(doc) << r.sweep << " is not JSON:\n" << run.out;
        EXPECT_EQ(Inputs(*doc), r.points) << r.sweep;
    }
}

// Dimension A of the default coaxial line may reach 6.903 / 1.0512711 = 6.566 mm.
TEST(CalcSweep, RowsBeyondALimitAreRefusedInPlace) {
    const auto run = RunInProcess({"coax", "--sweep", "a=1:8:1"});
    EXPECT_EQ(run.status, kExitRefused);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u + 8u);  // keys, units, one row per point
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const bool beyond = i - 2 >= 6;
        EXPECT_EQ(lines[i].find("refused: --a (Dimension A) = " + std::to_string(i - 1) +
                                " is outside the limits 0.100 to 6.566 mm") != std::string::npos,
                  beyond)
            << lines[i];
    }
    EXPECT_EQ(run.err, "");
}

TEST(CalcSweep, EachRowIsTheCalculationOfItsPoint) {
    const auto sweep = RunInProcess({"microstrip", "--sweep", "zo=20:140:30", "--csv"});
    ASSERT_EQ(sweep.status, 0);
    const auto rows = Lines(sweep.out);
    ASSERT_EQ(rows.size(), 1u + 5u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string zo = std::to_string(20 + 30 * (i - 1));
        const auto single = RunInProcess({"microstrip", "--zo", zo, "--csv"});
        ASSERT_EQ(single.status, 0) << zo;
        EXPECT_EQ(rows[i], Lines(single.out).at(1)) << zo;
    }
    EXPECT_EQ(rows[0], Lines(RunInProcess({"microstrip", "--csv"}).out).at(0));
}

// The test frequency of the default coaxial line may reach its cut-off, 191 / 9.903 GHz;
// in CSV and JSON the refused points keep their place and say why.
TEST(CalcSweep, FrequencySweepAcrossTheCutOff) {
    const auto csv =
        RunInProcess({"coax", "--b", "20", "--sweep", "freq=7000:10000:1000", "--csv"});
    EXPECT_EQ(csv.status, kExitRefused);
    const auto rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_NE(rows[1].find(",ok,"), std::string::npos);
    EXPECT_NE(rows[2].find(",ok,"), std::string::npos);
    // er, tand, then freq and the eleven columns after it.
    EXPECT_EQ(rows[3].rfind(",,9000," + std::string(11, ',') + "refused,", 0), 0u) << rows[3];
    EXPECT_NE(rows[4].find("10.00 to 8304 MHz"), std::string::npos) << rows[4];

    const auto json =
        RunInProcess({"coax", "--b", "20", "--sweep", "freq=7000:10000:1000", "--json"});
    const auto doc = ReadJson(json.out);
    ASSERT_TRUE(doc) << json.out;
    std::vector<std::string> statuses;
    for (const testing::Json& point : (*doc)["points"].items)
        statuses.push_back(point["status"].text);
    EXPECT_EQ(statuses, (std::vector<std::string>{"ok", "ok", "refused", "refused"}));
    EXPECT_EQ((*doc)["points"].items[1]["inputs"]["freq_mhz"]["value"].number, 8000.0);
}

TEST(CalcSweep, WaveguideRowsNameTheirSize) {
    const auto run = RunInProcess({"waveguide", "--sweep", "freq=8000:13000:1000", "--csv"});
    ASSERT_EQ(run.status, 0);
    const auto rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(
        rows[0].rfind("size,freq_mhz,a_mm,b_mm,wall_mm,wavelengths,h_mm,e_mm,loss_db_per_100m,", 0),
        0u);
    EXPECT_EQ(rows[1].rfind("USER,8000,", 0), 0u);  // below the band of WR 90
    EXPECT_EQ(rows[3].rfind("WR 90,10000,", 0), 0u);
    EXPECT_NE(rows[1].find(",note,"), std::string::npos);
    EXPECT_NE(rows[3].find(",ok,"), std::string::npos);
}

}  // namespace
}  // namespace quarven::calc
