// The recalculation frame: entry conversion, acceptance against the shown limits, the
// last-entered dimension, the run-time limits and the common electrical data.
#include "engine/recalculate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/format.h"
#include "engine/number_text.h"
#include "support/fake_surface.h"
#include "support/open_line.h"

namespace quarven {
namespace {

using test_support::Enter;
using test_support::FakeSurface;
using test_support::Open;

// A result is reached by a name of its family only: a bare entry number does not compile, nor
// does a name of another kind (a row), and each family's names lie within the box.
template <typename Index>
concept ResultIndex = requires(ElectricalData data, Index index) {
    data[index];
};
static_assert(ResultIndex<LineResult> && ResultIndex<TemResult> && ResultIndex<WaveguideResult>);
static_assert(!ResultIndex<int> && !ResultIndex<std::size_t> && !ResultIndex<LineType>);
static_assert(static_cast<std::size_t>(StriplineResult::kSkinDepthUm) < kMaxResults &&
              static_cast<std::size_t>(MicrostripResult::kEffectiveEr) < kMaxResults);

struct ConversionCase {
    const char* text;
    bool reads;
    long double value;
};

TEST(ConvertEntry, ReadsOnlyAWholeNumber) {
    const ConversionCase cases[] = {
        {"  75", true, 75},    {"75  ", false, 0},  // trailing blanks are cut by the caller
        {"  3.5", true, 3.5L}, {"+2", true, 2},     {"-2.", true, -2},     {".5", true, 0.5L},
        {".", true, 0},        {"1e3", true, 1000}, {"1E-2", true, 0.01L}, {"", false, 0},
        {"   ", false, 0},     {"7 5", false, 0},   {"-", false, 0},       {"e5", false, 0},
        {"1e", false, 0},      {"1.2.3", false, 0}, {"0x10", false, 0},    {"inf", false, 0},
        {"nan", false, 0},     {"1,5", false, 0},
    };
    for (const ConversionCase& c : cases) {
        const auto value = ConvertEntry(c.text);
        EXPECT_EQ(value.has_value(), c.reads) << '"' << c.text << '"';
        if (value && c.reads) {
            EXPECT_NEAR(static_cast<double>(*value), static_cast<double>(c.value), 1e-12) << c.text;
        }
    }
}

// The entry field and the configuration file share the grammar and differ on a lone point.
TEST(ScanNumber, LonePointOnlyWhereAsked) {
    struct Case {
        const char* text;
        bool as_entry;  // reads with LonePoint::kReadsAsZero
        bool as_file;   // reads with LonePoint::kRefused
        std::size_t start;
        std::size_t mantissa;
        bool negative;
    };
    const Case cases[] = {
        {".", true, false, 0, 0, false},   {" -.", true, false, 1, 2, true},
        {".e5", true, false, 0, 0, false}, {"  -1.5e-3", true, true, 2, 3, true},
        {"+.5", true, true, 0, 1, false},  {"7.", true, true, 0, 0, false},
        {"-", false, false, 0, 0, false},  {"1e", false, false, 0, 0, false},
        {"1 ", false, false, 0, 0, false}, {"", false, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto entry = ScanNumber(c.text, LonePoint::kReadsAsZero);
        const auto file = ScanNumber(c.text, LonePoint::kRefused);
        EXPECT_EQ(entry.has_value(), c.as_entry) << '"' << c.text << '"';
        EXPECT_EQ(file.has_value(), c.as_file) << '"' << c.text << '"';
        if (entry) {
            EXPECT_EQ(entry->start, c.start) << c.text;
            EXPECT_EQ(entry->mantissa, c.mantissa) << c.text;
            EXPECT_EQ(entry->negative, c.negative) << c.text;
            EXPECT_EQ(entry->has_digits, c.as_file) << c.text;
        }
    }
}

using CoaxialLine = test_support::OpenLine<LineType::kCoaxial>;

TEST_F(CoaxialLine, DefaultsGiveTheKnownElectricalData) {
    const auto& data = engine.electrical_data;
    EXPECT_NEAR(ValueOnRow(engine, row::kZo), 50.0, 0.005);
    EXPECT_NEAR(data[LineResult::kLineLambda], 299.793, 0.0005);
    EXPECT_NEAR(data[LineResult::kCapacitance], 66.67, 0.005);
    EXPECT_NEAR(data[LineResult::kInductance], 166.7, 0.05);
    EXPECT_NEAR(data[LineResult::kVelocityFactor], 100.0, 1e-4);
    EXPECT_NEAR(data[TemResult::kCutOffGhz], 191.0 / 9.903, 1e-4);  // 19.29 GHz
    EXPECT_NEAR(engine.work.skin_depth, 0.00209, 0.000005);
    EXPECT_EQ(FormatValue(data[LineResult::kLoss], FormatMode::kDb).text, " 10.92 dB ");
    EXPECT_EQ(surface.metal_name, "Copper   ");
    EXPECT_EQ(engine.solved_row, row::kZo);
    EXPECT_TRUE(engine.edit.values_changed);
}

TEST_F(CoaxialLine, AcceptedEntryIsStoredWithAllItsDigits) {
    Enter(engine, surface, row::kDimensionA, "2.12345");
    EXPECT_FLOAT_EQ(ValueOnRow(engine, row::kDimensionA), 2.12345f);
    EXPECT_EQ(surface.error_marks, 0);
    EXPECT_FALSE(engine.edit.entry_pending);
    EXPECT_EQ(engine.last_dimension_row[0], 22);
}

TEST_F(CoaxialLine, RefusedEntryKeepsTheValueAndBeeps) {
    Enter(engine, surface, row::kPermittivity, "31");  // Er above 30
    EXPECT_EQ(ValueOnRow(engine, row::kPermittivity), 1.0f);
    EXPECT_EQ(surface.error_marks, 1);
    EXPECT_EQ(surface.beeps, 1);
    Enter(engine, surface, row::kPermittivity, "1 2");
    EXPECT_EQ(surface.error_marks, 2);
    EXPECT_FALSE(engine.edit.entry_pending);
}

TEST_F(CoaxialLine, LonePointIsZeroAndOnlyTheLossTangentTakesIt) {
    Enter(engine, surface, row::kLossTangent, ".");
    EXPECT_EQ(ValueOnRow(engine, row::kLossTangent), 0.0f);
    EXPECT_EQ(surface.error_marks, 0);
    Enter(engine, surface, row::kDimensionA, ".");
    EXPECT_EQ(surface.error_marks, 1);
}

// A signed zero is the zero the lower limit allows; stored with its sign it would show as
// "-0.000000".
TEST_F(CoaxialLine, NegativeZeroIsStoredAsZero) {
    for (const char* text : {"-0", "-.", "-0e5"}) {
        Enter(engine, surface, row::kLossTangent, text);
        EXPECT_EQ(surface.error_marks, 0) << text;
        EXPECT_FALSE(std::signbit(ValueOnRow(engine, row::kLossTangent))) << text;
        EXPECT_EQ(FormatValue(ValueOnRow(engine, row::kLossTangent), FormatMode::kSixDecimals).text,
                  " 0.000000")
            << text;
    }
}

// B must be at least A x 1.0512711 (the smallest ratio of the coaxial line): 3.154 mm for
// A = 3. The entry is checked against the limits shown for its row before it, and a plain
// recalculation never takes an entry left pending.
TEST_F(CoaxialLine, EnterValueChecksAgainstTheLimitsShownForItsRow) {
    const LimitsLine before = ShownLimits(engine, row::kDimensionB);
    EXPECT_NEAR(before.lowest, 3.0 * 1.0512711, 0.0005);
    EXPECT_EQ(engine.edit.menu_row, row::kPermittivity) << "the query changes nothing";
    surface.entry = "3.1";
    const EntryRange checked = EnterValue(engine, surface, row::kDimensionB);
    EXPECT_EQ(ShownLimits(engine, row::kDimensionB, checked).lower_text, before.lower_text);
    EXPECT_EQ(checked.lowest, before.lowest);
    EXPECT_EQ(checked.highest, before.highest);
    EXPECT_EQ(engine.edit.menu_row, row::kDimensionB);
    EXPECT_EQ(surface.error_marks, 1);
    EXPECT_EQ(ValueOnRow(engine, row::kDimensionB), 6.903f);
    surface.entry = "3.2";
    EnterValue(engine, surface, row::kDimensionB);
    EXPECT_EQ(surface.error_marks, 1);
    EXPECT_EQ(ValueOnRow(engine, row::kDimensionB), 3.2f);

    surface.entry = "8";
    engine.edit.entry_pending = true;
    Recalculate(engine, surface);
    EXPECT_EQ(ValueOnRow(engine, row::kDimensionB), 3.2f);
    EXPECT_FALSE(engine.edit.entry_pending);
}

TEST_F(CoaxialLine, ShownLimitsAcceptThemselves) {
    // A = 3 entered last: the Zo upper limit 60 ln(1000/3) = 348.5 is shown rounded.
    Enter(engine, surface, row::kDimensionA, "3");
    const LimitsLine limits = ShownLimits(engine, row::kZo);
    EXPECT_EQ(limits.upper_text, " 348.5 \xEA  ");
    Enter(engine, surface, row::kZo, "348.5");
    EXPECT_EQ(surface.error_marks, 0);
    EXPECT_FLOAT_EQ(ValueOnRow(engine, row::kZo), 348.5f);
    // The lower limit 0.100 of A on a thin line accepts "0.1" although 0.1 is not exact.
    Enter(engine, surface, row::kDimensionB, "10");
    Enter(engine, surface, row::kZo, "276.3");
    EXPECT_EQ(surface.error_marks, 0);
}

TEST_F(CoaxialLine, RefusedDimensionStillBecomesTheLastEntered) {
    Enter(engine, surface, row::kDimensionA, "3");
    Enter(engine, surface, row::kZo, "60");
    EXPECT_EQ(engine.solved_row, row::kDimensionB) << "A entered last: B is solved";
    Enter(engine, surface, row::kDimensionB, "5000");  // refused
    EXPECT_EQ(surface.error_marks, 1);
    Enter(engine, surface, row::kZo, "50");
    EXPECT_EQ(engine.solved_row, row::kDimensionA)
        << "the refused B counts as entered last: A is solved";
}

TEST_F(CoaxialLine, SynthesisSolvesTheDimensionNotEnteredLast) {
    Enter(engine, surface, row::kDimensionB, "10");
    Enter(engine, surface, row::kZo, "75");
    EXPECT_NEAR(ValueOnRow(engine, row::kDimensionA), 10.0 / std::exp(1.25), 5e-4);  // 2.865 mm
    EXPECT_EQ(engine.solved_row, row::kDimensionA);
    // Any recalculation on another row puts the asterisk back on Zo.
    Enter(engine, surface, row::kPermittivity, "1");
    EXPECT_EQ(engine.solved_row, row::kZo);
}

TEST_F(CoaxialLine, ZoUpperLimitFollowsTheLastEnteredDimension) {
    engine.edit.menu_row = row::kZo;
    Enter(engine, surface, row::kDimensionB, "10");
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kCoaxial, row::kZo), 60.0 * std::log(100.0),
                0.01);  // 276.3
    Enter(engine, surface, row::kDimensionA, "3");
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kCoaxial, row::kZo),
                60.0 * std::log(1000.0 / 3.0), 0.01);  // 348.5
    Enter(engine, surface, row::kDimensionA, "0.1");
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kCoaxial, row::kZo), 60.0 * std::log(785.772),
                0.01);  // capped: 400
    EXPECT_NEAR(LowerLimit(engine.limits, LineType::kCoaxial, row::kZo), 3.0, 1e-6);
}

TEST_F(CoaxialLine, LargerOuterDiameterLowersTheTestFrequencyToTheCutOff) {
    Enter(engine, surface, row::kTestFrequency, "10000");  // below the default cut-off of 19.29 GHz
    EXPECT_EQ(ValueOnRow(engine, row::kTestFrequency), 10000.0f);
    Enter(engine, surface, row::kDimensionB, "20");
    const double cut_off_mhz = 1000.0 * 191.0 / 23.0;
    EXPECT_NEAR(ValueOnRow(engine, row::kTestFrequency), cut_off_mhz, 0.05);
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kCoaxial, row::kTestFrequency), cut_off_mhz,
                0.05);
}

TEST(Recalculate, CutOffDoesNotLimitTheFrequencyOfWireLines) {
    Engine engine;
    FakeSurface surface;
    Open(engine, surface, LineType::kBalanced);
    Enter(engine, surface, row::kTestFrequency, "10000");
    EXPECT_EQ(ValueOnRow(engine, row::kTestFrequency), 10000.0f);
    EXPECT_EQ(UpperLimit(engine.limits, LineType::kCoaxial, row::kTestFrequency), 10000.0f);
    EXPECT_NEAR(engine.electrical_data[TemResult::kCutOffGhz], 299793.0 / 1840000.0,
                1e-6);  // 0.1629 GHz
}

TEST(Recalculate, MetalStepsThroughTheTableOnEveryLineType) {
    Engine engine;
    FakeSurface surface;
    engine.metal_index = 7;
    Open(engine, surface, LineType::kCoaxial);
    EXPECT_EQ(surface.metal_name, "Tin      ");
    const float tin_loss = engine.electrical_data[LineResult::kLoss];
    engine.metal_index = 0;
    Open(engine, surface, LineType::kCoaxial);
    EXPECT_EQ(surface.metal_name, "Silver   ");
    EXPECT_LT(engine.electrical_data[LineResult::kLoss], tin_loss);
}

}  // namespace
}  // namespace quarven
