// Analysis, synthesis and limits of the coaxial, square coaxial, trough, balanced and wire
// lines, against closed forms and round trips.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/line_steps.h"
#include "support/fake_surface.h"

namespace quarven {
namespace {

using test_support::Enter;
using test_support::FakeSurface;
using test_support::Open;

struct AnalysisCase {
    const char* name;
    LineType line_type;
    double expected_zo;
    double tolerance;
};

// The default dimensions of each line type, analysed at Er = 1.
TEST(TemLines, DefaultDimensionsGiveTheirDesignImpedance) {
    const AnalysisCase cases[] = {
        {"coaxial 3 / 6.903", LineType::kCoaxial, 50.0, 0.005},
        {"square coaxial 3 / 6.517", LineType::kSquareCoaxial, 50.0, 0.005},
        {"trough 3 / 8.967", LineType::kTrough, 75.0, 0.005},
        {"balanced 3 / 18.4", LineType::kBalanced, 300.0, 0.05},
        {"wire over plane 2 / 6.091", LineType::kWireOne, 150.0, 0.005},
        {"wire between planes 2 / 9.568", LineType::kWireTwo, 150.0, 0.005},
    };
    for (const AnalysisCase& c : cases) {
        Engine engine;
        FakeSurface surface;
        Open(engine, surface, c.line_type);
        EXPECT_NEAR(ValueOnRow(engine, row::kZo), c.expected_zo, c.tolerance) << c.name;
        EXPECT_EQ(engine.solved_row, row::kZo) << c.name;
    }
}

TEST(TemLines, TroughIsCoaxialPlusSixtyLnK) {
    Engine coax, trough;
    FakeSurface surface;
    Open(coax, surface, LineType::kCoaxial);
    Open(trough, surface, LineType::kTrough);
    Enter(coax, surface, row::kDimensionB, "8.967");
    EXPECT_NEAR(ValueOnRow(trough, row::kZo) - ValueOnRow(coax, row::kZo), 60.0 * std::log(1.16775),
                1e-4);  // 9.3047
}

TEST(SquareCoaxZo, EndsOfTheRange) {
    EXPECT_NEAR(SquareCoaxZo(6.517f / 3.0f, 1.0f), 50.0, 0.005);
    EXPECT_NEAR(SquareCoaxZo(1.0642f, 1.0f), 5.0, 0.005);
    EXPECT_NEAR(SquareCoaxZo(740.75f, 1.0f), 400.0, 0.005);
}

TEST(TemLines, SquareCoaxialSynthesisConvergesToTheTableRatio) {
    Engine engine;
    FakeSurface surface;
    Open(engine, surface, LineType::kSquareCoaxial);
    Enter(engine, surface, row::kDimensionA, "3");
    Enter(engine, surface, row::kZo, "50");
    EXPECT_NEAR(engine.work.dim_ratio, 2.1723, 5e-5);
    EXPECT_NEAR(ValueOnRow(engine, row::kDimensionB), 6.517, 5e-4);
    EXPECT_EQ(engine.solved_row, row::kDimensionB);
    EXPECT_NEAR(engine.electrical_data[TemResult::kCutOffGhz], 191.0 / (6.517 / 0.7854 + 3.0),
                0.005);  // 16.91
}

TEST(TemLines, BalancedSynthesisAndLimits) {
    Engine engine;
    FakeSurface surface;
    Open(engine, surface, LineType::kBalanced);
    Enter(engine, surface, row::kDimensionA, "3");
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kBalanced, row::kZo),
                120.0 * std::acosh(1000.0 / 3.0), 0.01);  // 780.3
    Enter(engine, surface, row::kZo, "300");
    EXPECT_NEAR(engine.work.dim_ratio, std::cosh(2.5), 1e-4);
    EXPECT_NEAR(ValueOnRow(engine, row::kDimensionB), 18.40, 0.005);
    EXPECT_EQ(engine.solved_row, row::kDimensionB);
    Enter(engine, surface, row::kDimensionA, "0.1");
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kBalanced, row::kZo), 1000.0,
                0.01);  // acosh capped at 8.333333
}

TEST(TemLines, WireLineOneUpperZoIsCapped) {
    Engine engine;
    FakeSurface surface;
    Open(engine, surface, LineType::kWireOne);
    Enter(engine, surface, row::kDimensionB, "6.091");
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kWireOne, row::kZo), 60.0 * std::log(148.413),
                0.005);  // 300.0
    EXPECT_NEAR(LowerLimit(engine.limits, LineType::kWireOne, row::kZo), 100.0, 1e-4);
}

TEST(HyperbolicHelpers, FixedPoints) {
    EXPECT_EQ(Cosh(0.0f), 1.0f);
    EXPECT_EQ(Acosh(1.0f), 0.0f);
    EXPECT_NEAR(Cosh(2.5f), std::cosh(2.5), 1e-5);
    EXPECT_NEAR(Acosh(10.0f), std::acosh(10.0), 1e-6);
}

// cosh keeps e^x in extended precision and rounds only its result: the balanced line's
// design of 85.825 ohm at Er = 1 gives A = 18.4 / cosh(85.825 / 120) = 14.5241966, where
// e^x held as a single gave 14.5241985.
TEST(HyperbolicHelpers, CoshRoundsOnlyItsResult) {
    const float x = static_cast<float>(static_cast<long double>(85.825f) / 120.0L);
    const long double ex = std::exp(static_cast<long double>(x));
    EXPECT_EQ(Cosh(x), static_cast<float>((ex + 1.0L / ex) / 2.0L));
    Engine engine;
    FakeSurface surface;
    Open(engine, surface, LineType::kBalanced);
    Enter(engine, surface, row::kZo, "85.825");
    EXPECT_EQ(ValueOnRow(engine, row::kDimensionA),
              static_cast<float>(static_cast<long double>(18.4f) / Cosh(x)));
    EXPECT_NEAR(ValueOnRow(engine, row::kDimensionA), 14.5241966, 1e-7);
}

// Design then analysis returns to the entered Zo within the display's resolution, for
// every line type, at a permittivity and an impedance away from the defaults.
TEST(TemLines, DesignThenAnalysisRoundTrip) {
    for (const LineType type : kLineTypes) {
        if (!IsTemLine(type)) continue;
        for (const char* er : {"1", "2.25", "9.8"}) {
            Engine engine;
            FakeSurface surface;
            Open(engine, surface, type);
            Enter(engine, surface, row::kPermittivity, er);
            const LimitsLine shown = ShownLimits(engine, row::kZo);
            const float target = 0.5f * (shown.lowest + shown.highest);
            Enter(engine, surface, row::kZo, std::to_string(target));
            ASSERT_EQ(surface.error_marks, 0) << kLineTypeNames[Index(type)] << " " << er;
            Enter(engine, surface, row::kPermittivity, er);  // analysis from the solved dimensions
            EXPECT_NEAR(ValueOnRow(engine, row::kZo) / target, 1.0, 2e-5)
                << kLineTypeNames[Index(type)] << " Er " << er;
        }
    }
}

}  // namespace
}  // namespace quarven
