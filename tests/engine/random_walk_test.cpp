// Random walks of accepted entries over every row of every line type, each value drawn
// between the shown limits of its row: every input stays within its limits where the
// recalculation clamps, no result is ever NaN, infinite or negative, no arithmetic fault is
// raised, and every limit's shown value comes out the same with and without its text. A hash
// of every slot, limit, result and shown text after every step pins the numbers themselves:
// a change that moves a single bit anywhere changes it.
//
// The walks run one after another from one generator; walk k is on line type k mod 9 and
// starts from a fresh engine. By default nine walks of 3000 steps run. For a longer run by
// hand set QUARVEN_WALKS and QUARVEN_WALK_STEPS, and QUARVEN_WALK_HASH to the hash that the
// same run printed on the commit to compare against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "engine/display_tables.h"
#include "engine/format.h"
#include "support/fake_surface.h"

namespace quarven {
namespace {

using test_support::Enter;
using test_support::FakeSurface;
using test_support::Open;

// FNV-1a, 64 bits, over the bytes of every value in turn.
struct WalkHash {
    std::uint64_t state = 14695981039346656037ull;
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            state ^= bytes[i];
            state *= 1099511628211ull;
        }
    }
    void Text(std::string_view text) {
        Bytes(text.data(), text.size());
        Bytes("", 1);  // so that two texts cannot run into each other
    }
    void Int(std::int64_t value) { Bytes(&value, sizeof value); }
    template <std::size_t N>
    void Floats(const std::array<float, N>& values) {
        Bytes(values.data(), sizeof(float) * N);
    }
};

// Everything a step leaves that the screen or the file could show: the bits of every slot,
// limit and result, what the line screen would write for them, and what the surface saw.
void HashStep(WalkHash& hash, Engine& engine, const FakeSurface& surface) {
    const LineType type = engine.edit.line_type;
    hash.Floats(engine.parameters.slot);
    hash.Floats(engine.limits.lower);
    hash.Floats(engine.limits.upper);
    // The results and the solved row are hashed as the engine held them when the hash was
    // taken: entries 18..24 of 25 floats, and the solved row as its offset from the Zo row.
    std::array<float, 25> entries{};
    std::copy(engine.electrical_data.entries.begin(), engine.electrical_data.entries.end(),
              entries.begin() + kFirstRow);
    hash.Floats(entries);
    hash.Int(engine.solved_row ? *engine.solved_row - row::kZo : 0);
    hash.Int(engine.catalogue_index);
    hash.Int(engine.metal_index);
    const std::array<float, 2> band{engine.user_lowest_mhz, engine.user_highest_mhz};
    hash.Floats(band);
    for (int row = kFirstRow; row <= LastRow(type); ++row) {
        hash.Text(
            FormatValue(Input(engine.parameters, type, row), kValueModes[InputIndex(type, row)])
                .text);
    }
    for (std::size_t entry = 0; entry < ResultCount(type); ++entry) {
        hash.Text(
            FormatToFit(engine.electrical_data.entries[entry], DataRows(type)[entry].mode).text);
    }
    const LimitsLine limits = ShownLimits(engine, engine.edit.menu_row);
    hash.Text(limits.lower_text);
    hash.Text(limits.upper_text);
    const std::array<float, 2> shown{limits.lowest, limits.highest};
    hash.Floats(shown);
    hash.Text(surface.caption);
    hash.Text(surface.metal_name);
    hash.Int(surface.error_marks);
    hash.Int(static_cast<std::int64_t>(surface.queued.size()));
}

// The limit checks round every limit to its shown value by arithmetic: over every limit the
// walks produce, that must be the value the limits line's text reads as.
void ExpectLimitsShownAsText(const Engine& engine) {
    const LineType type = engine.edit.line_type;
    for (int row = kFirstRow; row <= LastEditableRow(type); ++row) {
        const float lower = LowerLimit(engine.limits, type, row);
        const float upper = UpperLimit(engine.limits, type, row);
        ASSERT_EQ(ShownValue(lower, FormatMode::kLowerLimit),
                  FormatToFit(lower, FormatMode::kLowerLimit).displayed_value)
            << lower;
        ASSERT_EQ(ShownValue(upper, kUpperLimitModes[InputIndex(type, row)]),
                  FormatToFit(upper, kUpperLimitModes[InputIndex(type, row)]).displayed_value)
            << upper;
    }
}

long EnvironmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtol(text, nullptr, 10) : fallback;
}

// The hash of the nine walks of 3000 steps that CTest runs, as the engine gave it at
// fa70770, where every formula was evaluated in long double alone (0x4364f6e58d9a01cf), with
// two changes since: the results are hashed as the screen shows them, each within its field
// (295 texts differ: 158 next-mode frequencies of 100000 MHz and more shown in GHz, 136
// waveguide attenuations of 10 dB/mm and more with five decimals, one inductance of 1000.0 nH
// shown as 1000), and the User band ends at the guide frequency's limits of 470 and 90000 MHz.
constexpr std::uint64_t kDefaultWalksHash = 0x97a5aa890d838ec0ull;

TEST(RandomWalk, ResultsStayFiniteAndPositive) {
    const long walks = EnvironmentNumber("QUARVEN_WALKS", kLineTypeCount);
    const long steps = EnvironmentNumber("QUARVEN_WALK_STEPS", 3000);
    std::mt19937 random(20261220);
    WalkHash hash;
    EvaluationCounts evaluations;  // over all walks: how often long double had to decide
    for (long walk = 0; walk < walks; ++walk) {
        const LineType type = kLineTypes[static_cast<std::size_t>(walk % kLineTypeCount)];
        Engine engine;
        FakeSurface surface;
        Open(engine, surface, type);
        for (long step = 0; step < steps; ++step) {
            const int row = std::uniform_int_distribution<int>(18, LastEditableRow(type))(random);
            const LimitsLine shown = ShownLimits(engine, row);
            const double lo = shown.lowest;
            const double hi = shown.highest;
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
            for (std::size_t entry = 0; entry < kMaxResults; ++entry) {
                const float v = engine.electrical_data.entries[entry];
                ASSERT_TRUE(std::isfinite(v))
                    << kLineTypeNames[Index(type)] << " step " << step << " entry " << entry;
                if (entry < ResultCount(type)) {
                    ASSERT_GE(v, 0.0f)
                        << kLineTypeNames[Index(type)] << " step " << step << " entry " << entry;
                }
            }
            for (int r = 18; r <= LastRow(type); ++r) {
                ASSERT_TRUE(std::isfinite(Input(engine.parameters, type, r)));
                // Only the loss tangent and the waveguide's wavelength count may be zero.
                const bool may_be_zero =
                    IsWaveguide(type) ? r == row::kWavelengths : r == row::kLossTangent;
                const float v = Input(engine.parameters, type, r);
                ASSERT_TRUE(may_be_zero ? v >= 0.0f : v > 0.0f)
                    << kLineTypeNames[Index(type)] << " row " << r;
            }
            ExpectLimitsShownAsText(engine);
            HashStep(hash, engine, surface);
        }
        evaluations.in_double += engine.evaluations.in_double;
        evaluations.in_long_double += engine.evaluations.in_long_double;
    }
    std::printf("%ld walks of %ld steps: hash %016" PRIx64 "; %" PRIu64
                " evaluations in double, %" PRIu64 " again in long double\n",
                walks, steps, hash.state, evaluations.in_double, evaluations.in_long_double);
    if (const char* expected = std::getenv("QUARVEN_WALK_HASH")) {
        EXPECT_EQ(hash.state, std::strtoull(expected, nullptr, 16));
    } else if (walks == kLineTypeCount && steps == 3000) {
        EXPECT_EQ(hash.state, kDefaultWalksHash);
    }
}

}  // namespace
}  // namespace quarven
