// Sweeps the three synthesis iterations (square coaxial, stripline, microstrip) over their
// whole input domain: every metal, permittivity, frequency, the other dimensions at and
// between their limits, and Zo at and between its shown limits. Each must end, with a
// finite width within its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/fake_surface.h"

namespace quarven {
namespace {

using test_support::Enter;
using test_support::FakeSurface;
using test_support::Open;

std::string Text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
    return buffer;
}

// Values at and between the shown limits of `row` after the last recalculation.
std::vector<float> Span(const Engine& engine, int row, int points) {
    const LimitsLine shown = ShownLimits(engine, row);
    const float lo = shown.lowest;
    const float hi = shown.highest;
    std::vector<float> values;
    for (int i = 0; i < points; ++i) {
        // Geometric spacing covers the decades of a dimension or an impedance evenly.
        const double t = static_cast<double>(i) / (points - 1);
        values.push_back(static_cast<float>(lo * std::pow(static_cast<double>(hi) / lo, t)));
    }
    values.front() = lo;
    values.back() = hi;
    return values;
}

struct SweepResult {
    int designs = 0;
    int max_rounds = 0;
};

SweepResult SweepDesign(LineType line_type, const std::vector<int>& outer_rows) {
    SweepResult result;
    const char* permittivities[] = {"1", "2.2", "4.8", "10", "30"};
    const char* frequencies[] = {"10", "1000", "10000"};
    for (int metal = 0; metal < 8; ++metal) {
        for (const char* er : permittivities) {
            for (const char* f : frequencies) {
                Engine base;
                FakeSurface surface;
                base.metal_index = metal;
                Open(base, surface, line_type);
                Enter(base, surface, row::kPermittivity, er);
                Enter(base, surface, row::kTestFrequency, f);
                for (float b : Span(base, outer_rows[0], 4)) {
                    Engine e = base;
                    Enter(e, surface, outer_rows[0], Text(b));
                    const std::vector<float> thicknesses = outer_rows.size() > 1
                                                               ? Span(e, row::kThickness, 3)
                                                               : std::vector<float>{0.0f};
                    for (float t : thicknesses) {
                        Engine et = e;
                        if (outer_rows.size() > 1) Enter(et, surface, row::kThickness, Text(t));
                        for (float zo : Span(et, row::kZo, 6)) {
                            Engine ez = et;
                            std::feclearexcept(FE_ALL_EXCEPT);
                            Enter(ez, surface, row::kZo, Text(zo));
                            EXPECT_FALSE(
                                std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID));
                            ++result.designs;
                            result.max_rounds = std::max(result.max_rounds, ez.work.design_rounds);
                            const float width = ValueOnRow(ez, row::kDimensionA);
                            EXPECT_TRUE(std::isfinite(width));
                            // Within a rounding of its limits: at the narrowest square line
                            // the floor of 0.1 mm lies a hair above B / 1.0642.
                            EXPECT_GE(width, LowerLimit(ez.limits, line_type, row::kDimensionA) *
                                                 (1.0f - 1e-5f));
                            EXPECT_LE(width, UpperLimit(ez.limits, line_type, row::kDimensionA) *
                                                 (1.0f + 1e-5f));
                            for (const float v : ez.electrical_data.entries) {
                                EXPECT_TRUE(std::isfinite(v));
                            }
                            EXPECT_GT(ez.electrical_data[LineResult::kLoss], 0.0f);
                        }
                    }
                }
            }
        }
    }
    return result;
}

TEST(DesignLoopSweep, SquareCoaxialEndsEverywhere) {
    const SweepResult r = SweepDesign(LineType::kSquareCoaxial, {22});
    std::printf("square coaxial: %d designs, at most %d rounds\n", r.designs, r.max_rounds);
    EXPECT_LT(r.max_rounds, kMaxDesignRounds);
}

TEST(DesignLoopSweep, StriplineEndsEverywhere) {
    const SweepResult r = SweepDesign(LineType::kStripline, {23, 24});
    std::printf("stripline: %d designs, at most %d rounds\n", r.designs, r.max_rounds);
    EXPECT_LT(r.max_rounds, kMaxDesignRounds);
}

TEST(DesignLoopSweep, MicrostripEndsEverywhere) {
    const SweepResult r = SweepDesign(LineType::kMicrostrip, {23, 24});
    std::printf("microstrip: %d designs, at most %d rounds\n", r.designs, r.max_rounds);
    EXPECT_LT(r.max_rounds, kMaxDesignRounds);
}

}  // namespace
}  // namespace quarven
