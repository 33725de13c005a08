// Stripline and microstrip: the published edge values, design loops, thickness limits and
// the thick-track switch.
#include <gtest/gtest.h>

#include <cmath>

#include "fake_surface.h"
#include "format.h"
#include "line_steps.h"

namespace quarven {
namespace {

using testing::Enter;
using testing::FakeSurface;
using testing::Open;
using testing::Slot;

class Stripline : public ::testing::Test {
  protected:
    void SetUp() override { Open(engine, surface, kStripline); }
    Engine engine;
    FakeSurface surface;
};

TEST_F(Stripline, DefaultsGiveTheKnownData) {
    const auto& data = engine.electrical_data;
    EXPECT_NEAR(Slot(engine, 21), 49.999, 0.0005);
    EXPECT_NEAR(data[23], 19.30, 0.005);
    EXPECT_NEAR(data[24], 2.090, 0.0005);
    EXPECT_NEAR(data[18], 2.502, 0.0005);
    EXPECT_NEAR(engine.work.conductor_loss * 8685.8896, 0.508, 0.0005);
    EXPECT_NEAR(engine.limits.upper[21], 98.53, 0.005);
    EXPECT_NEAR(engine.limits.lower[21], 2.097, 0.0005);
    EXPECT_FLOAT_EQ(engine.limits.lower[22], 0.15f);
    EXPECT_FLOAT_EQ(engine.limits.upper[22], 60.0f);
}

TEST_F(Stripline, DesignOfFiftyOhmGivesTheDefaultWidth) {
    Enter(engine, surface, 21, "50");
    EXPECT_NEAR(Slot(engine, 22), 1.1904, 0.00005);
    EXPECT_EQ(engine.computed_row, 1);
    EXPECT_EQ(Slot(engine, 21), 50.0f) << "the entered Zo is kept";
}

TEST_F(Stripline, MetalChangeOnTheZoRowAnalyses) {
    engine.edit.menu_row = 21;
    engine.metal_index = 7;  // tin
    engine.edit.metal_changed = true;
    Recalculate(engine, surface);
    EXPECT_EQ(Slot(engine, 22), 1.1904f);
    EXPECT_EQ(engine.computed_row, 0);
}

TEST_F(Stripline, ThinTrackIsRaisedToOneAndAHalfSkinDepths) {
    engine.metal_index = 7;  // tin, skin depth 5.4 um at 1000 MHz
    Enter(engine, surface, 24, "0.005");
    const double skin_mm = engine.work.skin_depth;
    EXPECT_NEAR(Slot(engine, 24), skin_mm / 0.666667, 1e-7);
    EXPECT_GT(Slot(engine, 24), 0.005f);
    // The lower limit falls as the frequency rises: the skin depth goes as 1 / sqrt(f).
    const float limit_at_1000 = engine.limits.lower[24];
    Enter(engine, surface, 20, "4000");
    EXPECT_NEAR(engine.limits.lower[24], limit_at_1000 / 2.0f, 1e-6);
}

TEST_F(Stripline, ThicknessAndWidthFollowThePlaneSpacing) {
    Enter(engine, surface, 24, "2");  // upper limit 0.75 b = 2.25
    Enter(engine, surface, 23, "1");
    EXPECT_FLOAT_EQ(Slot(engine, 24), 0.75f);
    Enter(engine, surface, 22, "10");
    Enter(engine, surface, 23, "0.2");  // accepted: its own limits are 0.2 to 100
    EXPECT_EQ(surface.error_marks, 0);
    EXPECT_FLOAT_EQ(Slot(engine, 22), 4.0f);  // the width follows 20 b
}

TEST_F(Stripline, ThickTrackFormulaTakesOverAtThirtyEightPercent) {
    Enter(engine, surface, 24, "1.2");  // t/b = 0.4
    EXPECT_NEAR(Slot(engine, 21), 27.23, 0.005);
    Enter(engine, surface, 24, "1.1399");
    const float below = Slot(engine, 21);
    Enter(engine, surface, 24, "1.14");
    const float above = Slot(engine, 21);
    EXPECT_NEAR(below, 27.77, 0.01);
    EXPECT_NEAR(above, 28.03, 0.01);
    EXPECT_GT(above - below, 0.2f) << "the two formulas do not meet at the switch";
}

class Microstrip : public ::testing::Test {
  protected:
    void SetUp() override { Open(engine, surface, kMicrostrip); }
    Engine engine;
    FakeSurface surface;
};

TEST_F(Microstrip, DefaultsAtOneHundredMegahertz) {
    const auto& data = engine.electrical_data;
    EXPECT_NEAR(engine.work.static_zo, 49.996, 0.0005);
    EXPECT_NEAR(engine.work.static_effective_er, 3.5475, 0.00005);
    EXPECT_NEAR(data[24], 3.5480, 0.00005);
    EXPECT_NEAR(Slot(engine, 21), 49.9997, 0.00005);
    EXPECT_NEAR(data[23], 0.007, 0.0005);
    EXPECT_NEAR(data[19], 1591.6, 0.05);
    EXPECT_NEAR(data[20], 125.58, 0.005);
    EXPECT_NEAR(data[21], 313.93, 0.005);
    EXPECT_NEAR(data[22], 53.09, 0.005);
    EXPECT_NEAR(data[18], 0.276, 0.0005);
    EXPECT_NEAR(engine.work.conductor_loss * 8685.8896, 0.104, 0.0005);
    EXPECT_NEAR(engine.limits.upper[21], 151.91, 0.005);
    EXPECT_NEAR(engine.limits.lower[21], 7.674, 0.0005);
}

TEST_F(Microstrip, DispersionAtTenGigahertz) {
    Enter(engine, surface, 20, "10000");
    EXPECT_NEAR(engine.electrical_data[24], 3.877, 0.0005);
    EXPECT_NEAR(Slot(engine, 21), 52.267, 0.0005);
    EXPECT_NEAR(engine.electrical_data[23], 4.542, 0.0005);
    EXPECT_NEAR(engine.electrical_data[20], 125.58, 0.005);
}

TEST_F(Microstrip, DesignTargetsTheDispersiveZo) {
    Enter(engine, surface, 21, "50");
    EXPECT_NEAR(Slot(engine, 22), 2.6473, 0.00005);
    EXPECT_EQ(engine.computed_row, 1);
    Enter(engine, surface, 20, "10000");
    Enter(engine, surface, 21, "50");
    EXPECT_NEAR(Slot(engine, 22), 2.859, 0.0005);
    EXPECT_NEAR(Slot(engine, 21), 50.0, 0.001);
}

TEST_F(Microstrip, NarrowDesignLowersTheThicknessToTheWidth) {
    Enter(engine, surface, 24, "1");
    EXPECT_FLOAT_EQ(Slot(engine, 24), 1.0f);
    Enter(engine, surface, 21, "120");
    EXPECT_LT(Slot(engine, 22), 1.0f);
    EXPECT_LE(Slot(engine, 24), Slot(engine, 22));
}

// A thickness equal to a wide track must not survive the track being narrowed by a lower
// substrate: a track thicker than wide gives a negative loss.
TEST_F(Microstrip, ThicknessFollowsAClampedWidth) {
    Enter(engine, surface, 22, "30");
    Enter(engine, surface, 24, "30");
    Enter(engine, surface, 23, "0.2");
    EXPECT_FLOAT_EQ(Slot(engine, 22), 4.0f);
    EXPECT_LE(Slot(engine, 24), Slot(engine, 22));
    EXPECT_LE(engine.limits.upper[24], Slot(engine, 22));
    EXPECT_GT(engine.electrical_data[18], 0.0f);
}

TEST_F(Microstrip, MetalChangeOnTheZoRowAnalyses) {
    engine.edit.menu_row = 21;
    engine.metal_index = 0;
    engine.edit.metal_changed = true;
    Recalculate(engine, surface);
    EXPECT_EQ(Slot(engine, 22), 2.6474f);
    EXPECT_EQ(engine.computed_row, 0);
}

}  // namespace
}  // namespace quarven
