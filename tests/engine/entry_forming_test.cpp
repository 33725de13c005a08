// Recalculations that form only the limits (Forming::kLimitsOnly), for entries that another
// follows at once: a run of entries made that way must end where the same entries made with
// full recalculations end, bit for bit, and check each entry against the same limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/recalculate.h"
#include "support/fake_surface.h"

namespace quarven {
namespace {

using test_support::FakeSurface;

struct Step {
    int row;
    long double value;
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The inputs of every row, and the limits that an entry on each row is checked against. The
// Zo of an analysis is a result, and is compared only `with_results`.
void ExpectSameEntryState(const Engine& full, const Engine& lean, bool with_results,
                          const std::string& where) {
    const LineType type = full.edit.line_type;
    for (int row = kFirstRow; row <= LastRow(type); ++row) {
        const bool result = !IsWaveguide(type) && row == row::kZo && full.edit.menu_row != row;
        EXPECT_TRUE((result && !with_results) ||
                    SameBits(ValueOnRow(full, row), ValueOnRow(lean, row)))
            << where << " row " << row << ": " << ValueOnRow(full, row) << " against "
            << ValueOnRow(lean, row);
        if (row > LastEditableRow(type)) continue;
        const EntryRange a = ShownRange(full, row);
        const EntryRange b = ShownRange(lean, row);
        EXPECT_TRUE(SameBits(a.lowest, b.lowest) && SameBits(a.highest, b.highest))
            << where << " limits of row " << row;
    }
}

// A value for `row` spread over its shown limits and somewhat beyond them, so that some
// entries are refused.
long double RandomValue(const Engine& e, int row, std::mt19937_64& random) {
    const EntryRange range = ShownRange(e, row);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double high = 1.5 * range.highest;
    if (range.lowest <= 0.0f) return static_cast<float>(unit(random) * high);
    const double low = 0.6 * range.lowest;
    return static_cast<float>(low * std::pow(high / low, unit(random)));
}

// Random runs of entries and of metal changes on each line type; the planar lines take the
// lean recalculations, the others form everything whatever they are asked, and must end the
// same either way.
TEST(EntryForming, LimitsOnlyRecalculationsEndWhereFullOnesEnd) {
    std::mt19937_64 random(20261221);
    const LineType types[] = {LineType::kMicrostrip, LineType::kStripline, LineType::kCoaxial,
                              LineType::kWireTwo, LineType::kWaveguide};
    for (const LineType type : types) {
        int refused = 0;
        int designs = 0;
        int held_designs = 0;
        for (int run = 0; run < 1500; ++run) {
            Engine full;
            Engine lean;
            FakeSurface full_surface;
            FakeSurface lean_surface;
            std::uniform_int_distribution<int> count(1, 8);
            std::uniform_int_distribution<int> any_row(kFirstRow, LastEditableRow(type));
            const int steps = count(random);
            OpenLineType(full.edit, type);
            OpenLineType(lean.edit, type);
            Recalculate(full, full_surface);
            Recalculate(lean, lean_surface, Forming::kLimitsOnly);
            for (int i = 0; i < steps; ++i) {
                const bool last = i + 1 == steps;
                const Forming forming = last ? Forming::kEverything : Forming::kLimitsOnly;
                // Now and then another metal and a recalculation without an entry, with the
                // cursor where the last entry left it (a design on the Zo held, on the Zo row).
                if (std::uniform_int_distribution<int>(0, 6)(random) == 0) {
                    const int metal = std::uniform_int_distribution<int>(
                        0, static_cast<int>(kMetalTable.size()) - 1)(random);
                    for (Engine* e : {&full, &lean}) {
                        e->metal_index = metal;
                        e->parameters.slot[kMetalSlot] = static_cast<float>(metal);
                    }
                    Recalculate(full, full_surface);
                    Recalculate(lean, lean_surface, forming);
                    held_designs += !IsWaveguide(type) && full.edit.menu_row == row::kZo;
                    ExpectSameEntryState(full, lean, last, "run " + std::to_string(run));
                    continue;
                }
                const int row = any_row(random);
                const long double value = RandomValue(full, row, random);
                const int marks = full_surface.error_marks;
                EnterReadValue(full, full_surface, row, value);
                EnterReadValue(lean, lean_surface, row, value, forming);
                ASSERT_EQ(full_surface.error_marks, lean_surface.error_marks);
                refused += full_surface.error_marks != marks;
                designs += !IsWaveguide(type) && row == row::kZo;
                ExpectSameEntryState(full, lean, last,
                                     "run " + std::to_string(run) + " step " + std::to_string(i));
            }
            for (std::size_t r = 0; r < kMaxResults; ++r) {
                EXPECT_TRUE(
                    SameBits(full.electrical_data.entries[r], lean.electrical_data.entries[r]))
                    << "run " << run << " result " << r;
            }
            EXPECT_EQ(full.solved_row, lean.solved_row) << "run " << run;
            EXPECT_EQ(full.last_dimension_row, lean.last_dimension_row) << "run " << run;
            if (::testing::Test::HasFailure()) return;
        }
        // Both kinds of entry, and designs, were made.
        EXPECT_GT(refused, 100) << Index(type);
        if (!IsWaveguide(type)) {
            EXPECT_GT(designs, 100) << Index(type);
            EXPECT_GT(held_designs, 10) << Index(type);
        }
    }
}

// A lean recalculation is remembered with its line type, whose results wait for its next
// recalculation: the types opened after it, each designed on the Zo it holds (the entry
// refused), and the lean one opened again, show what they would after full recalculations.
TEST(EntryForming, ALeanRecalculationIsOfItsLineTypeAlone) {
    Engine full;
    Engine lean;
    FakeSurface full_surface;
    FakeSurface lean_surface;
    OpenLineType(full.edit, LineType::kMicrostrip);
    OpenLineType(lean.edit, LineType::kMicrostrip);
    Recalculate(full, full_surface);
    Recalculate(lean, lean_surface);
    EnterReadValue(full, full_surface, row::kDimensionA, 1.0L);
    EnterReadValue(lean, lean_surface, row::kDimensionA, 1.0L, Forming::kLimitsOnly);
    for (const LineType type : {LineType::kStripline, LineType::kCoaxial, LineType::kMicrostrip}) {
        OpenLineType(full.edit, type);
        OpenLineType(lean.edit, type);
        EnterReadValue(full, full_surface, row::kZo, 5000.0L);
        EnterReadValue(lean, lean_surface, row::kZo, 5000.0L);
        ASSERT_EQ(full_surface.error_marks, lean_surface.error_marks);
        for (int row = kFirstRow; row <= LastRow(type); ++row) {
            EXPECT_TRUE(SameBits(ValueOnRow(full, row), ValueOnRow(lean, row)))
                << "line type " << Index(type) << ", row " << row;
        }
        for (std::size_t r = 0; r < ResultCount(type); ++r) {
            EXPECT_TRUE(SameBits(full.electrical_data.entries[r], lean.electrical_data.entries[r]))
                << "line type " << Index(type) << ", result " << r;
        }
    }
    EXPECT_EQ(full_surface.error_marks, 3);
}

}  // namespace
}  // namespace quarven
