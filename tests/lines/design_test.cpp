// Designs of the four types: round trips (analyse, design from the impedance found, compare
// the dimension), both targets of a pair at once, refusals with the reachable range, and the
// limits and notes of the inputs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "calc/lines/analysis.h"

namespace quarven::lines {
namespace {

struct Case {
    LineKind kind;
    LineInput in;
};
const std::array<Case, 8> kCases{{
    {LineKind::kCpw, {0.5f, 0.2f, 1.6f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f}},
    {LineKind::kCpw, {3.0f, 0.05f, 0.5f, 0.0f, 9.8f, 0.0f, 10000.0f, 5.8e7f}},
    {LineKind::kGcpw, {1.0f, 0.25f, 1.5f, 0.035f, 4.4f, 0.02f, 2400.0f, 5.8e7f}},
    // Gaps well below H: a gap near 2 H or wider hardly moves Zo (the line is nearly
    // microstrip), and the design of S from Zo is then ill-conditioned by nature.
    {LineKind::kGcpw, {0.2f, 0.1f, 0.254f, 0.017f, 3.0f, 0.001f, 24000.0f, 5.8e7f}},
    {LineKind::kCoupledMicrostrip, {0.15f, 0.15f, 0.1f, 0.035f, 4.0f, 0.02f, 5000.0f, 5.8e7f}},
    {LineKind::kCoupledMicrostrip, {1.0f, 0.5f, 0.8f, 0.0f, 2.2f, 0.001f, 1000.0f, 5.8e7f}},
    {LineKind::kCoupledStripline, {0.1f, 0.2f, 0.4f, 0.0175f, 3.5f, 0.005f, 5000.0f, 5.8e7f}},
    {LineKind::kCoupledStripline, {1.0f, 0.3f, 2.0f, 0.0f, 1.0f, 0.0f, 100.0f, 5.8e7f}},
}};

float Dimension(const LineInput& in, SolveFor solve) {
    return solve == SolveFor::kWidth ? in.w_mm : in.s_mm;
}

TEST(DesignLine, RoundTripsOfEachDimension) {
    for (const Case& c : kCases) {
        ASSERT_FALSE(FirstRefused(c.kind, c.in)) << LineKindName(c.kind);
        const Impedances z = ImpedancesOf(c.kind, c.in);
        for (SolveFor solve : {SolveFor::kWidth, SolveFor::kGap}) {
            DesignGoal goal;
            (IsCoupled(c.kind) ? goal.zdiff_ohm : goal.zo_ohm) = z.zo_ohm;
            goal.solve = solve;
            LineInput start = c.in;
            // Start from another value of the solved dimension: the design must not need it.
            (solve == SolveFor::kWidth ? start.w_mm : start.s_mm) *= 1.7f;
            const Design d = DesignLine(c.kind, start, goal);
            ASSERT_TRUE(d.solved) << LineKindName(c.kind);
            EXPECT_NEAR(Dimension(d.input, solve) / Dimension(c.in, solve), 1.0f, 2e-5f)
                << LineKindName(c.kind) << " solving " << (solve == SolveFor::kWidth ? "W" : "S");
            EXPECT_NEAR(ImpedancesOf(c.kind, d.input).zo_ohm / z.zo_ohm, 1.0f, 1e-6f);
        }
    }
}

TEST(DesignLine, BothImpedancesOfAPair) {
    for (const Case& c : kCases) {
        if (!IsCoupled(c.kind)) continue;
        const Impedances z = ImpedancesOf(c.kind, c.in);
        DesignGoal goal;
        goal.zdiff_ohm = z.zo_ohm;
        goal.zcomm_ohm = z.zcomm_ohm;
        LineInput start = c.in;
        start.w_mm *= 0.6f;
        start.s_mm *= 1.5f;
        const Design d = DesignLine(c.kind, start, goal);
        ASSERT_TRUE(d.solved) << LineKindName(c.kind);
        EXPECT_NEAR(d.input.w_mm / c.in.w_mm, 1.0f, 1e-4f) << LineKindName(c.kind);
        EXPECT_NEAR(d.input.s_mm / c.in.s_mm, 1.0f, 1e-4f) << LineKindName(c.kind);
    }
}

// A target beyond the model's reach within the limits is refused with that reach: the
// impedances of the solved dimension at its two limits.
TEST(DesignLine, RefusalGivesTheReachableRange) {
    for (const Case& c : kCases) {
        for (SolveFor solve : {SolveFor::kWidth, SolveFor::kGap}) {
            const Field field = solve == SolveFor::kWidth ? Field::kW : Field::kS;
            const Range range = SolvedRange(c.kind, field, c.in);
            LineInput at_lower = c.in;
            LineInput at_upper = c.in;
            ValueOf(at_lower, field) = range.lower;
            ValueOf(at_upper, field) = range.upper;
            const float z_lower = ImpedancesOf(c.kind, at_lower).zo_ohm;
            const float z_upper = ImpedancesOf(c.kind, at_upper).zo_ohm;
            for (float target : {1.0f, 2000.0f}) {
                DesignGoal goal;
                (IsCoupled(c.kind) ? goal.zdiff_ohm : goal.zo_ohm) = target;
                goal.solve = solve;
                const Design d = DesignLine(c.kind, c.in, goal);
                EXPECT_FALSE(d.solved) << LineKindName(c.kind) << " " << target;
                EXPECT_FLOAT_EQ(d.reachable.lower, std::fmin(z_lower, z_upper));
                EXPECT_FLOAT_EQ(d.reachable.upper, std::fmax(z_lower, z_upper));
            }
        }
    }
    // Zdiff and Zcomm: a Zcomm below Zdiff / 4 needs a negative coupling.
    DesignGoal goal;
    goal.zdiff_ohm = 100.0f;
    goal.zcomm_ohm = 20.0f;
    const Design d = DesignLine(LineKind::kCoupledMicrostrip, kCases[4].in, goal);
    EXPECT_FALSE(d.solved);
    EXPECT_EQ(d.refused_target, DesignTarget::kZcomm);
    EXPECT_GT(d.reachable.lower, 25.0f);
    EXPECT_GT(d.reachable.upper, d.reachable.lower);
}

TEST(Limits, RefusedInputs) {
    struct Refused {
        const char* what;
        LineKind kind;
        LineInput in;
        Field field;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const LineInput ok{0.5f, 0.2f, 1.0f, 0.035f, 4.3f, 0.02f, 1000.0f, 5.8e7f};
    auto with = [&](Field f, float v) {
        LineInput in = ok;
        ValueOf(in, f) = v;
        return in;
    };
    const std::array<Refused, 9> cases{{
        {"negative width", LineKind::kCpw, with(Field::kW, -1.0f), Field::kW},
        {"width not a number", LineKind::kGcpw, with(Field::kW, nan), Field::kW},
        {"Er below 1", LineKind::kCoupledMicrostrip, with(Field::kEr, 0.5f), Field::kEr},
        {"W/H above 20", LineKind::kCoupledMicrostrip, with(Field::kW, 25.0f), Field::kW},
        {"S/H below 0.05", LineKind::kCoupledMicrostrip, with(Field::kS, 0.04f), Field::kS},
        // The metal (0.035 mm) higher than the gap is wide: the metal is refused.
        {"metal thicker than the gap", LineKind::kGcpw, with(Field::kS, 0.03f), Field::kT},
        {"metal thicker than half of b", LineKind::kCoupledStripline, with(Field::kT, 0.6f),
         Field::kT},
        {"frequency", LineKind::kCpw, with(Field::kFreq, 5.0f), Field::kFreq},
        {"huge height", LineKind::kCpw, with(Field::kH, 1e9f), Field::kH},
    }};
    for (const Refused& c : cases) {
        const std::optional<Field> refused = FirstRefused(c.kind, c.in);
        ASSERT_TRUE(refused.has_value()) << c.what;
        EXPECT_EQ(*refused, c.field) << c.what;
    }
    EXPECT_FALSE(FirstRefused(LineKind::kCpw, ok));
    EXPECT_FALSE(FirstRefused(LineKind::kCoupledStripline, ok));
}

TEST(Limits, NotesOutsideThePublishedRange) {
    struct Note {
        LineKind kind;
        LineInput in;
        const char* starts;  // empty: no note
    };
    const std::array<Note, 5> cases{{
        {LineKind::kCoupledMicrostrip,
         {0.5f, 0.06f, 1.0f, 0.0f, 4.3f, 0.0f, 1000.0f, 5.8e7f},
         "S/H = 0.06 is outside 0.1 to 10"},
        {LineKind::kCoupledMicrostrip,
         {0.5f, 0.5f, 1.0f, 0.0f, 20.0f, 0.0f, 1000.0f, 5.8e7f},
         "Er = 20 is above 18"},
        {LineKind::kCoupledMicrostrip, {0.5f, 0.5f, 1.0f, 0.0f, 4.0f, 0.0f, 1000.0f, 5.8e7f}, ""},
        {LineKind::kCoupledStripline,
         {0.2f, 0.5f, 1.0f, 0.1f, 4.0f, 0.0f, 1000.0f, 5.8e7f},
         "W/(b - t) = 0.2222 is below 0.35"},
        {LineKind::kCoupledStripline, {0.2f, 0.5f, 1.0f, 0.0f, 4.0f, 0.0f, 1000.0f, 5.8e7f}, ""},
    }};
    for (const Note& c : cases) {
        const std::vector<std::string> notes = ValidityNotes(c.kind, c.in);
        if (std::string(c.starts).empty()) {
            EXPECT_TRUE(notes.empty()) << notes.front();
        } else {
            ASSERT_EQ(notes.size(), 1u) << c.starts;
            EXPECT_EQ(notes.front().rfind(c.starts, 0), 0u) << notes.front();
        }
    }
}

}  // namespace
}  // namespace quarven::lines
