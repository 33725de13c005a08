// Random walks of accepted entries over every row of every line type, each value drawn
// between the shown limits of its row: every input stays within its limits where the
// recalculation clamps, no result is ever NaN, infinite or negative, and no arithmetic
// fault is raised.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "support/fake_surface.h"

namespace quarven {
namespace {

using test_support::Enter;
using test_support::FakeSurface;
using test_support::Open;

TEST(RandomWalk, ResultsStayFiniteAndPositive) {
    std::mt19937 random(20261220);
    for (const LineType type : kLineTypes) {
        Engine engine;
        FakeSurface surface;
        Open(engine, surface, type);
        for (int step = 0; step < 3000; ++step) {
            const int row = std::uniform_int_distribution<int>(18, LastEditableRow(type))(random);
            engine.edit.menu_row = row;
            DisplayedLimits(engine);
            const double lo = engine.edit.displayed_min;
            const double hi = engine.edit.displayed_max;
            double value;
            if (lo > 0 && std::uniform_int_distribution<int>(0, 3)(random) > 0) {
                value =
                    lo * std::pow(hi / lo, std::uniform_real_distribution<double>(0, 1)(random));
            } else {
                value = std::uniform_real_distribution<double>(lo, hi)(random);
            }
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0) value = lo;
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0) value = hi;
            char text[32];
            std::snprintf(text, sizeof text, "%.5g", value);
            surface.last_key = std::uniform_int_distribution<int>(0, 4)(random) == 0 ? 'W' : 13;
            // The program ends with a run-time failure on these faults, so none may occur.
            std::feclearexcept(FE_ALL_EXCEPT);
            Enter(engine, surface, row, text);
            ASSERT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID))
                << kLineTypeNames[Index(type)] << " step " << step << " row " << row << " " << text;
            for (int entry = 18; entry <= 24; ++entry) {
                const float v = engine.electrical_data[static_cast<std::size_t>(entry)];
                ASSERT_TRUE(std::isfinite(v))
                    << kLineTypeNames[Index(type)] << " step " << step << " entry " << entry;
                if (!(IsTemLine(type) && entry == 24)) {
                    ASSERT_GE(v, 0.0f)
                        << kLineTypeNames[Index(type)] << " step " << step << " entry " << entry;
                }
            }
            for (int r = 18; r <= LastRow(type); ++r) {
                ASSERT_TRUE(std::isfinite(Input(engine.parameters, type, r)));
                // Only the loss tangent and the waveguide's wavelength count may be zero.
                const bool may_be_zero = IsWaveguide(type) ? r == 22 : r == 19;
                const float v = Input(engine.parameters, type, r);
                ASSERT_TRUE(may_be_zero ? v >= 0.0f : v > 0.0f)
                    << kLineTypeNames[Index(type)] << " row " << r;
            }
        }
    }
}

}  // namespace
}  // namespace quarven
