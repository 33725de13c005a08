// Stripline and microstrip: the data of the default lines, design loops, thickness limits
// and the thick-track switch. Expected values come from the formulas written out again in
// reference_formulas.h, evaluated here; the rounded figures beside them are those values to
// the digits a hand calculation gives.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/format.h"
#include "engine/line_steps.h"
#include "support/fake_surface.h"
#include "support/open_line.h"
#include "support/reference_formulas.h"

namespace quarven {
namespace {

using test_support::Enter;
using test_support::FakeSurface;
using test_support::Open;

namespace ref = quarven::reference;

constexpr float kCopper = 58000000.0f;

// sqrt(Er) as the recalculation stores it.
float RootEr(float er) {
    return ref::Single(std::sqrt(static_cast<ref::Ext>(er)));
}

// Loss per metre: the dielectric term pi RootEr tan d / lambda0 plus the conductor loss,
// nepers per mm to dB per m by 8685.8896484375 (20 / ln 10 x 1000 as a single).
float LossDbPerM(float root_er, float loss_tangent, float f_mhz, float conductor) {
    const ref::Ext dielectric = ref::kPi * root_er * loss_tangent / (299793.0L / f_mhz);
    return ref::Single((dielectric + conductor) * 8685.8896484375L);
}

using Stripline = test_support::OpenLine<LineType::kStripline>;

// Defaults: copper, Er 4.8, tan d 0.01, 1000 MHz, W 1.1904, b 3, t 0.035; the width limits
// b / 20 = 0.15 and 20 b = 60 give the Zo limits.
TEST_F(Stripline, DefaultsGiveTheKnownData) {
    const auto& data = engine.electrical_data;
    const float root_er = RootEr(4.8f);
    const float rs = ref::SurfaceResistance(1000.0f, kCopper);
    const ref::StriplineResult line = ref::Stripline(1.1904f, 3.0f, 0.035f, root_er, rs);
    const float skin_mm = ref::Single(1000.0L / rs / kCopper);

    EXPECT_EQ(ValueOnRow(engine, row::kZo), line.zo);
    EXPECT_NEAR(line.zo, 49.999, 0.0005);
    EXPECT_EQ(data[StriplineResult::kCutOffGhz],
              ref::Single(150.0L / (3.0L * root_er) * 1.0L /
                          (static_cast<ref::Ext>(1.1904f) / 3.0L + 0.7854L)));
    EXPECT_NEAR(data[StriplineResult::kCutOffGhz], 19.30, 0.005);
    EXPECT_EQ(data[StriplineResult::kSkinDepthUm], ref::Single(skin_mm * 1000.0L));
    EXPECT_NEAR(data[StriplineResult::kSkinDepthUm], 2.090, 0.0005);
    EXPECT_EQ(engine.work.conductor_loss, line.loss_np_per_mm);
    EXPECT_NEAR(line.loss_np_per_mm * 8685.8896, 0.508, 0.0005);
    EXPECT_EQ(data[LineResult::kLoss], LossDbPerM(root_er, 0.01f, 1000.0f, line.loss_np_per_mm));
    EXPECT_NEAR(data[LineResult::kLoss], 2.502, 0.0005);
    EXPECT_FLOAT_EQ(LowerLimit(engine.limits, LineType::kStripline, row::kDimensionA), 0.15f);
    EXPECT_FLOAT_EQ(UpperLimit(engine.limits, LineType::kStripline, row::kDimensionA), 60.0f);
    EXPECT_EQ(UpperLimit(engine.limits, LineType::kStripline, row::kZo),
              ref::Stripline(0.15f, 3.0f, 0.035f, root_er, rs).zo);
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kStripline, row::kZo), 98.53, 0.005);
    EXPECT_EQ(LowerLimit(engine.limits, LineType::kStripline, row::kZo),
              ref::Stripline(60.0f, 3.0f, 0.035f, root_er, rs).zo);
    EXPECT_NEAR(LowerLimit(engine.limits, LineType::kStripline, row::kZo), 2.097, 0.0005);
}

// W := W Z(W) / Zo from W = b until the stop test holds; 50 ohm gives back the default width.
TEST_F(Stripline, DesignOfFiftyOhmGivesTheDefaultWidth) {
    const float root_er = RootEr(4.8f);
    float w = 3.0f;
    while (true) {
        const ref::Ext r = 50.0L / ref::Stripline(w, 3.0f, 0.035f, root_er, 0.0f).zo;
        w = ref::Single(w / r);
        if (ref::Converged(r)) break;
    }
    Enter(engine, surface, row::kZo, "50");
    EXPECT_EQ(ValueOnRow(engine, row::kDimensionA), w);
    EXPECT_NEAR(ValueOnRow(engine, row::kDimensionA), 1.1904, 0.00005);
    EXPECT_EQ(engine.solved_row, row::kDimensionA);
    EXPECT_EQ(ValueOnRow(engine, row::kZo), 50.0f) << "the entered Zo is kept";
}

TEST_F(Stripline, ThinTrackIsRaisedToOneAndAHalfSkinDepths) {
    engine.metal_index = 7;  // tin, skin depth 5.4 um at 1000 MHz
    Enter(engine, surface, row::kThickness, "0.005");
    const double skin_mm = engine.work.skin_depth;
    EXPECT_NEAR(ValueOnRow(engine, row::kThickness), skin_mm / 0.666667, 1e-7);
    EXPECT_GT(ValueOnRow(engine, row::kThickness), 0.005f);
    // The lower limit falls as the frequency rises: the skin depth goes as 1 / sqrt(f).
    const float limit_at_1000 = LowerLimit(engine.limits, LineType::kStripline, row::kThickness);
    Enter(engine, surface, row::kTestFrequency, "4000");
    EXPECT_NEAR(LowerLimit(engine.limits, LineType::kStripline, row::kThickness),
                limit_at_1000 / 2.0f, 1e-6);
}

TEST_F(Stripline, ThicknessAndWidthFollowThePlaneSpacing) {
    Enter(engine, surface, row::kThickness, "2");  // upper limit 0.75 b = 2.25
    Enter(engine, surface, row::kDimensionB, "1");
    EXPECT_FLOAT_EQ(ValueOnRow(engine, row::kThickness), 0.75f);
    Enter(engine, surface, row::kDimensionA, "10");
    Enter(engine, surface, row::kDimensionB, "0.2");  // accepted: its own limits are 0.2 to 100
    EXPECT_EQ(surface.error_marks, 0);
    EXPECT_FLOAT_EQ(ValueOnRow(engine, row::kDimensionA), 4.0f);  // the width follows 20 b
}

// b 3: t 1.2 (t/b 0.4) takes Cohn's thick-strip form; 1.1399 still Wheeler's, 1.14 Cohn's
// (t/b = 0.38 as singles): the two forms do not meet at the switch.
TEST_F(Stripline, ThickTrackFormulaTakesOverAtThirtyEightPercent) {
    const float root_er = RootEr(4.8f);
    const auto zo = [root_er](float t) {
        return ref::Stripline(1.1904f, 3.0f, t, root_er, 0.0f).zo;
    };
    Enter(engine, surface, row::kThickness, "1.2");
    EXPECT_EQ(ValueOnRow(engine, row::kZo), zo(1.2f));
    EXPECT_NEAR(ValueOnRow(engine, row::kZo), 27.23, 0.005);
    Enter(engine, surface, row::kThickness, "1.1399");
    const float below = ValueOnRow(engine, row::kZo);
    Enter(engine, surface, row::kThickness, "1.14");
    const float above = ValueOnRow(engine, row::kZo);
    EXPECT_EQ(below, zo(1.1399f));
    EXPECT_EQ(above, zo(1.14f));
    EXPECT_NEAR(below, 27.77, 0.01);
    EXPECT_NEAR(above, 28.03, 0.01);
    EXPECT_GT(above - below, 0.2f) << "the two formulas do not meet at the switch";
}

using Microstrip = test_support::OpenLine<LineType::kMicrostrip>;

// The microstrip's per-metre data: line lambda, capacitance, inductance and velocity with
// RootEr = sqrt(EffectiveEr), the dispersion (Zo / StaticZo - 1) x 100, and the loss with
// RootEr corrected to RootEr - ((EffectiveEr / StaticEffectiveEr)^2 - 1).
struct MicrostripData {
    ref::MicrostripResult line;
    float static_effective_er;
    float conductor;
    float dispersion;
    float lambda;
    float capacitance;
    float inductance;
    float velocity;
    float loss;
};

MicrostripData ExpectedMicrostrip(float w, float h, float t, float er, float tan_d, float f) {
    const float rs = ref::SurfaceResistance(f, kCopper);
    MicrostripData d{};
    d.line = ref::MicrostripAnalysis(w, h, t, er, f, rs);
    const float u = ref::Single(static_cast<ref::Ext>(w) / h);
    const ref::MicrostripStaticResult s = ref::MicrostripStatic(u, w, h, t, er, rs);
    d.static_effective_er = s.effective_er;
    d.conductor = s.loss_np_per_mm;
    const ref::Ext root = d.line.root_er;
    d.dispersion =
        ref::Single((static_cast<ref::Ext>(d.line.zo) / d.line.static_zo - 1.0L) * 100.0L);
    d.lambda = ref::Single(299793.0L / f / root);
    d.capacitance = ref::CapacitancePfPerM(d.line.root_er, d.line.zo);
    d.inductance = ref::Single((10.0L / 3.0L) * root * d.line.zo);
    d.velocity = ref::Single(100.0L / root);
    const ref::Ext ratio = static_cast<ref::Ext>(d.line.effective_er) / s.effective_er;
    const float corrected = ref::Single(root - (ratio * ratio - 1.0L));
    d.loss = LossDbPerM(corrected, tan_d, f, d.conductor);
    return d;
}

// Defaults: copper, Er 4.8, tan d 0.01, 100 MHz, W 2.6474, H 1.5, t 0.035. The width
// limits 0.1 (1.5 / 20 raised to 0.1) and 30 give the static Zo limits.
TEST_F(Microstrip, DefaultsAtOneHundredMegahertz) {
    const auto& data = engine.electrical_data;
    const MicrostripData d = ExpectedMicrostrip(2.6474f, 1.5f, 0.035f, 4.8f, 0.01f, 100.0f);
    EXPECT_EQ(engine.work.static_zo, d.line.static_zo);
    EXPECT_NEAR(engine.work.static_zo, 49.996, 0.0005);
    EXPECT_EQ(engine.work.static_effective_er, d.static_effective_er);
    EXPECT_NEAR(engine.work.static_effective_er, 3.5475, 0.00005);
    EXPECT_EQ(data[MicrostripResult::kEffectiveEr], d.line.effective_er);
    EXPECT_NEAR(data[MicrostripResult::kEffectiveEr], 3.5480, 0.00005);
    EXPECT_EQ(ValueOnRow(engine, row::kZo), d.line.zo);
    EXPECT_NEAR(ValueOnRow(engine, row::kZo), 49.9997, 0.00005);
    EXPECT_EQ(data[MicrostripResult::kDispersionPercent], d.dispersion);
    EXPECT_NEAR(data[MicrostripResult::kDispersionPercent], 0.007, 0.0005);
    EXPECT_EQ(data[LineResult::kLineLambda], d.lambda);
    EXPECT_NEAR(data[LineResult::kLineLambda], 1591.6, 0.05);
    EXPECT_EQ(data[LineResult::kCapacitance], d.capacitance);
    EXPECT_NEAR(data[LineResult::kCapacitance], 125.58, 0.005);
    EXPECT_EQ(data[LineResult::kInductance], d.inductance);
    EXPECT_NEAR(data[LineResult::kInductance], 313.93, 0.005);
    EXPECT_EQ(data[LineResult::kVelocityFactor], d.velocity);
    EXPECT_NEAR(data[LineResult::kVelocityFactor], 53.09, 0.005);
    EXPECT_EQ(engine.work.conductor_loss, d.conductor);
    EXPECT_NEAR(d.conductor * 8685.8896, 0.104, 0.0005);
    EXPECT_EQ(data[LineResult::kLoss], d.loss);
    EXPECT_NEAR(data[LineResult::kLoss], 0.276, 0.0005);
    const float rs = ref::SurfaceResistance(100.0f, kCopper);
    const float narrow = ref::Single(static_cast<ref::Ext>(0.1f) / 1.5L);
    EXPECT_EQ(UpperLimit(engine.limits, LineType::kMicrostrip, row::kZo),
              ref::MicrostripStatic(narrow, 2.6474f, 1.5f, 0.035f, 4.8f, rs).zo);
    EXPECT_NEAR(UpperLimit(engine.limits, LineType::kMicrostrip, row::kZo), 151.91, 0.005);
    EXPECT_EQ(LowerLimit(engine.limits, LineType::kMicrostrip, row::kZo),
              ref::MicrostripStatic(20.0f, 2.6474f, 1.5f, 0.035f, 4.8f, rs).zo);
    EXPECT_NEAR(LowerLimit(engine.limits, LineType::kMicrostrip, row::kZo), 7.674, 0.0005);
}

// At 10 GHz the effective permittivity rises; the capacitance stays 125.58 pF because
// RootEr and Zo scale together.
TEST_F(Microstrip, DispersionAtTenGigahertz) {
    const MicrostripData d = ExpectedMicrostrip(2.6474f, 1.5f, 0.035f, 4.8f, 0.01f, 10000.0f);
    Enter(engine, surface, row::kTestFrequency, "10000");
    EXPECT_EQ(engine.electrical_data[MicrostripResult::kEffectiveEr], d.line.effective_er);
    EXPECT_NEAR(engine.electrical_data[MicrostripResult::kEffectiveEr], 3.877, 0.0005);
    EXPECT_EQ(ValueOnRow(engine, row::kZo), d.line.zo);
    EXPECT_NEAR(ValueOnRow(engine, row::kZo), 52.267, 0.0005);
    EXPECT_EQ(engine.electrical_data[MicrostripResult::kDispersionPercent], d.dispersion);
    EXPECT_NEAR(engine.electrical_data[MicrostripResult::kDispersionPercent], 4.542, 0.0005);
    EXPECT_EQ(engine.electrical_data[LineResult::kCapacitance], d.capacitance);
    EXPECT_NEAR(engine.electrical_data[LineResult::kCapacitance], 125.58, 0.005);
}

// The design iteration on u towards the dispersive Zo: u from eta0 / (2 Zo sqrt(Er)), then
// u := u Z / Zo until the stop test holds; W = u H.
float DesignedWidth(float zo, float f) {
    const float root_er = RootEr(4.8f);
    float u = ref::Single(ref::kEta0 / (2.0L * zo * root_er));
    ref::Ext z = zo;
    while (true) {
        u = ref::Single(u / (zo / z));
        const ref::MicrostripStaticResult s =
            ref::MicrostripStatic(u, 2.6474f, 1.5f, 0.035f, 4.8f, 0.0f);
        const float eff = ref::MicrostripDispersion(u, f, 1.5f, 4.8f, s.effective_er);
        z = std::sqrt(static_cast<ref::Ext>(eff) / s.effective_er) * s.zo;
        if (ref::Converged(zo / z)) break;
    }
    return ref::Single(static_cast<ref::Ext>(u) * 1.5L);
}

TEST_F(Microstrip, DesignTargetsTheDispersiveZo) {
    Enter(engine, surface, row::kZo, "50");
    EXPECT_EQ(ValueOnRow(engine, row::kDimensionA), DesignedWidth(50.0f, 100.0f));
    EXPECT_NEAR(ValueOnRow(engine, row::kDimensionA), 2.6473, 0.00005);
    EXPECT_EQ(engine.solved_row, row::kDimensionA);
    Enter(engine, surface, row::kTestFrequency, "10000");
    Enter(engine, surface, row::kZo, "50");
    EXPECT_EQ(ValueOnRow(engine, row::kDimensionA), DesignedWidth(50.0f, 10000.0f));
    EXPECT_NEAR(ValueOnRow(engine, row::kDimensionA), 2.859, 0.0005);
    EXPECT_NEAR(ValueOnRow(engine, row::kZo), 50.0, 0.001);
}

TEST_F(Microstrip, NarrowDesignLowersTheThicknessToTheWidth) {
    Enter(engine, surface, row::kThickness, "1");
    EXPECT_FLOAT_EQ(ValueOnRow(engine, row::kThickness), 1.0f);
    Enter(engine, surface, row::kZo, "120");
    EXPECT_LT(ValueOnRow(engine, row::kDimensionA), 1.0f);
    EXPECT_LE(ValueOnRow(engine, row::kThickness), ValueOnRow(engine, row::kDimensionA));
}

// A thickness equal to a wide track must not survive the track being narrowed by a lower
// substrate: a track thicker than wide gives a negative loss.
TEST_F(Microstrip, ThicknessFollowsAClampedWidth) {
    Enter(engine, surface, row::kDimensionA, "30");
    Enter(engine, surface, row::kThickness, "30");
    Enter(engine, surface, row::kDimensionB, "0.2");
    EXPECT_FLOAT_EQ(ValueOnRow(engine, row::kDimensionA), 4.0f);
    EXPECT_LE(ValueOnRow(engine, row::kThickness), ValueOnRow(engine, row::kDimensionA));
    EXPECT_LE(UpperLimit(engine.limits, LineType::kMicrostrip, row::kThickness),
              ValueOnRow(engine, row::kDimensionA));
    EXPECT_GT(engine.electrical_data[LineResult::kLoss], 0.0f);
}

// F3 or F4 with the cursor on the Zo row analyses: the width stays, the asterisk stays on
// the Zo row, and Zo is that of the stored width.
TEST(PlanarLines, MetalChangeOnTheZoRowAnalyses) {
    struct Case {
        LineType line_type;
        int metal;
        float width;  // the default track width
    };
    for (const Case c :
         {Case{LineType::kStripline, 7, 1.1904f}, Case{LineType::kMicrostrip, 0, 2.6474f}}) {
        Engine engine;
        FakeSurface surface;
        Open(engine, surface, c.line_type);
        const float analysed = ValueOnRow(engine, row::kZo);
        Input(engine.parameters, c.line_type, row::kZo) = 60.0f;  // a Zo the width does not give
        engine.edit.menu_row = row::kZo;
        engine.metal_index = c.metal;
        engine.edit.metal_changed = true;
        Recalculate(engine, surface);
        EXPECT_EQ(ValueOnRow(engine, row::kDimensionA), c.width)
            << kLineTypeNames[Index(c.line_type)];
        EXPECT_EQ(engine.solved_row, row::kZo) << kLineTypeNames[Index(c.line_type)];
        EXPECT_EQ(ValueOnRow(engine, row::kZo), analysed) << kLineTypeNames[Index(c.line_type)];
    }
}

}  // namespace
}  // namespace quarven
