// Waveguide: the data of the default WR 90 guide, the range checks of an entry and the
// sizes they derive, and the sequences that would leave the frequency below cut-off.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "engine/format.h"
#include "support/fake_surface.h"
#include "support/open_line.h"

namespace quarven {
namespace {

using test_support::Enter;
using test_support::FakeSurface;
using test_support::Open;

using Waveguide = test_support::OpenLine<LineType::kWaveguide>;

// The default WR 90 guide (A 22.86, B 10.16, wall 1.27 mm, 10000 MHz, half a wavelength,
// copper), each figure from its formula evaluated here: cut-off c / (2A); the next mode
// TE20 at c / A (A > 2B), not TE01 at c / (2B) = 14753.59; guide wavelength
// 1 / sqrt(1/l0^2 - 1/lc^2) with l0 = c / f, lc = 2A; Zo (B/A) 120 pi lg / l0; 20 pi / ln 10
// / A below cut-off; H = A + 2w, E = B + 2w; the User band 180000 / A to the lower of
// 143000 / B and 286000 / A; the wall loss (9800 / sqrt(sigma)) k / A (A / (2B) + (l0/lc)^2)
// with k = sqrt(f) / sqrt(1 - (l0/lc)^2), 11.593 dB per 100 m (7 % above the smooth-wall
// 10.84 of the textbook TE10 formula).
TEST_F(Waveguide, DefaultsGiveTheGuideData) {
    const auto& data = engine.electrical_data;
    const long double c = 299793.0L;
    const long double a = 22.86f;
    const long double b = 10.16f;
    const long double l0 = c / 10000.0L;
    const long double lg = 1.0L / std::sqrt(1.0L / (l0 * l0) - 1.0L / (4.0L * a * a));
    EXPECT_EQ(surface.caption, "WR 90");
    EXPECT_EQ(data[WaveguideResult::kCutOffMhz], static_cast<float>(c / (2.0L * a)));
    EXPECT_EQ(data[WaveguideResult::kNextModeMhz], static_cast<float>(c / a));
    EXPECT_NEAR(data[WaveguideResult::kNextModeMhz], 13114.30, 0.005);
    EXPECT_EQ(FormatValue(data[WaveguideResult::kNextModeMhz], FormatMode::kMhz).text,
              " 13114 MHz");
    EXPECT_EQ(data[WaveguideResult::kGuideLambdaMm], static_cast<float>(lg));
    EXPECT_NEAR(data[WaveguideResult::kPhysicalLengthMm], lg * 0.5L, 1e-5);
    EXPECT_NEAR(data[WaveguideResult::kZo], (b / a) * 376.99112L * lg / l0, 1e-4);
    EXPECT_EQ(FormatValue(data[WaveguideResult::kLossBelowCutOffDb], FormatMode::kSixDecimals).text,
              " 1.193680");  // 27.287525 / 22.86
    const long double ratio = l0 / (2.0L * a);
    const long double k = std::sqrt(c / l0) / std::sqrt(1.0L - ratio * ratio);
    const long double loss = (9800.0L / std::sqrt(static_cast<long double>(58000000.0f))) * k / a *
                             (a / (2.0L * b) + ratio * ratio);
    EXPECT_NEAR(data[WaveguideResult::kLoss], loss, 1e-5);
    EXPECT_NEAR(data[WaveguideResult::kLoss], 11.593, 0.0005);
    EXPECT_NEAR(ValueOnRow(engine, row::kGuideH), a + 2.0L * 1.27L, 1e-5);
    EXPECT_NEAR(ValueOnRow(engine, row::kGuideE), b + 2.0L * 1.27L, 1e-5);
    EXPECT_EQ(engine.user_lowest_mhz, static_cast<float>(180000.0L / a));
    EXPECT_EQ(engine.user_highest_mhz, static_cast<float>(286000.0L / a));
    EXPECT_EQ(FormatValue(engine.user_lowest_mhz, FormatMode::kLowerLimit).text, "  7874 to");
    EXPECT_EQ(FormatValue(engine.user_highest_mhz, FormatMode::kMhz).text, " 12511 MHz");
    EXPECT_NEAR(engine.user_highest_mhz, 12510.9, 0.05);
}

// Which mode comes next: TE20 at c / A when the guide is more than twice as wide as high,
// TE01 at c / (2B) otherwise; the User band ends at 0.954 of that cut-off (286000 / A or
// 143000 / B). A guide with A < 2B keeps the figures of TE01.
TEST(WaveguideData, NextModeAndUserBandFollowTheLowerCutOff) {
    struct Case {
        const char* name;
        float f;
        float a;
        float b;
        bool te20_first;
    };
    // WR 42 showed 34.7 GHz (TE01) where its next mode is TE20 at 28.1 GHz.
    const Case cases[] = {
        {"WR 90, A > 2B", 10000.0f, 22.86f, 10.16f, true},
        {"WR 42, A > 2B", 20000.0f, 10.669f, 4.318f, true},
        {"A < 2B", 10000.0f, 20.0f, 10.16f, false},
        {"A = 2B: both cut off together", 10000.0f, 20.32f, 10.16f, false},
    };
    for (const Case& c : cases) {
        Engine engine;
        FakeSurface surface;
        Input(engine.parameters, LineType::kWaveguide, row::kGuideFrequency) = c.f;
        Input(engine.parameters, LineType::kWaveguide, row::kGuideA) = c.a;
        Input(engine.parameters, LineType::kWaveguide, row::kGuideB) = c.b;
        Open(engine, surface, LineType::kWaveguide);
        const long double te20 = 299793.0L / c.a;
        const long double te01 = 299793.0L / (2.0L * static_cast<long double>(c.b));
        EXPECT_EQ(engine.electrical_data[WaveguideResult::kNextModeMhz],
                  static_cast<float>(c.te20_first ? te20 : te01))
            << c.name;
        const long double top = c.te20_first ? 286000.0L / c.a : 143000.0L / c.b;
        EXPECT_EQ(engine.user_highest_mhz, static_cast<float>(top)) << c.name;
    }
}

// 30000 MHz lies above WR 90's band: A = 220000 / f = 7.333, B = A / 2.1 = 3.492.
TEST_F(Waveguide, FrequencyOutOfRangeDerivesAUserSizeAndAsksForTheMenu) {
    Enter(engine, surface, row::kGuideFrequency, "30000");
    EXPECT_EQ(engine.catalogue_index, kUserEntry);
    EXPECT_NEAR(ValueOnRow(engine, row::kGuideA), 7.333, 0.0005);
    EXPECT_NEAR(ValueOnRow(engine, row::kGuideB), 3.492, 0.0005);
    EXPECT_EQ(surface.caption, "USER");
    ASSERT_EQ(surface.queued.size(), 1u);
    EXPECT_EQ(surface.queued[0], 'W');
}

TEST_F(Waveguide, FrequencyTypedBeforeWQueuesNothing) {
    surface.last_key = 'W';
    Enter(engine, surface, row::kGuideFrequency, "30000");
    EXPECT_EQ(engine.catalogue_index, kUserEntry);
    EXPECT_TRUE(surface.queued.empty());
}

// B = 5 makes A / B = 4.57: f = 110000 / B = 22000, A = 2.1 B = 10.5.
TEST_F(Waveguide, HeightOutOfRatioDerivesASize) {
    Enter(engine, surface, row::kGuideB, "5");
    EXPECT_FLOAT_EQ(ValueOnRow(engine, row::kGuideFrequency), 22000.0f);
    EXPECT_NEAR(ValueOnRow(engine, row::kGuideA), 10.5, 1e-5);
    EXPECT_NEAR(ValueOnRow(engine, row::kGuideB), 5.0, 1e-5);
    EXPECT_TRUE(surface.queued.empty());
}

TEST_F(Waveguide, WidthInRangeOnlyRenamesTheGuide) {
    Enter(engine, surface, row::kGuideA, "20");
    EXPECT_EQ(ValueOnRow(engine, row::kGuideA), 20.0f);
    EXPECT_EQ(ValueOnRow(engine, row::kGuideB), 10.16f);
    EXPECT_EQ(ValueOnRow(engine, row::kGuideFrequency), 10000.0f);
    EXPECT_EQ(surface.caption, "USER");
}

// A 2 mm wall gives H = 22.86 + 2 x 2; two wavelengths are four times the default half.
TEST_F(Waveguide, WallAndWavelengthsNeverRunTheRangeCheck) {
    Enter(engine, surface, row::kWallThickness, "2");
    EXPECT_EQ(engine.catalogue_index, 15);
    EXPECT_NEAR(ValueOnRow(engine, row::kGuideH), 26.86, 1e-5);
    Enter(engine, surface, row::kWavelengths, "2");
    EXPECT_NEAR(engine.electrical_data[WaveguideResult::kPhysicalLengthMm], 4.0 * 19.854, 0.002);
}

TEST_F(Waveguide, RatioEndsAreInRange) {
    Enter(engine, surface, row::kGuideA, "25.4");  // 2.5 x 10.16
    EXPECT_EQ(ValueOnRow(engine, row::kGuideA), 25.4f);
    EXPECT_EQ(ValueOnRow(engine, row::kGuideB), 10.16f);
}

// Two sequences of ordinary entries that end with the frequency at, and below, the cut-off
// of a newly entered width. Such a width is out of range: a usable size is derived.
TEST_F(Waveguide, WidthThatCannotCarryTheFrequencyIsOutOfRange) {
    struct Sequence {
        const char* frequency;
        const char* width;
    };
    for (const Sequence s : {Sequence{"7687", "19.5"}, Sequence{"7100", "18.3"}}) {
        Engine e;
        FakeSurface surf;
        Open(e, surf, LineType::kWaveguide);
        Enter(e, surf, row::kGuideA, "25.4");
        Enter(e, surf, row::kGuideFrequency, s.frequency);
        EXPECT_EQ(ValueOnRow(e, row::kGuideFrequency), std::stof(s.frequency));
        Enter(e, surf, row::kGuideA, s.width);
        const float a = ValueOnRow(e, row::kGuideA);
        EXPECT_GT(ValueOnRow(e, row::kGuideFrequency), 299793.0f / (2.0f * a)) << s.width;
        EXPECT_NEAR(ValueOnRow(e, row::kGuideFrequency), 220000.0 / a, 0.01);
        for (std::size_t entry = 0; entry < kMaxResults; ++entry) {
            EXPECT_TRUE(std::isfinite(e.electrical_data.entries[entry])) << entry;
            EXPECT_GE(e.electrical_data.entries[entry], 0.0f) << entry;
        }
    }
}

// Entries that each pass the band and ratio tests can end a hair above the cut-off, where
// the free-space wavelength rounds to exactly 2A: such a size is out of range as well.
TEST_F(Waveguide, FrequencyThatRoundsOntoTheCutOffIsOutOfRange) {
    Enter(engine, surface, row::kGuideFrequency, "9224.4");
    Enter(engine, surface, row::kGuideA, "20");
    Enter(engine, surface, row::kGuideB, "8");
    std::feclearexcept(FE_ALL_EXCEPT);
    Enter(engine, surface, row::kGuideA, "16.25");
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID));
    for (std::size_t entry = 0; entry < kMaxResults; ++entry) {
        EXPECT_TRUE(std::isfinite(engine.electrical_data.entries[entry])) << entry;
    }
    EXPECT_LT(299793.0f / ValueOnRow(engine, row::kGuideFrequency),
              2.0f * ValueOnRow(engine, row::kGuideA));
}

// A stored pair such as a configuration file can hold: the data step derives a size.
TEST(WaveguideData, StoredFrequencyOnTheCutOffIsMoved) {
    Engine engine;
    FakeSurface surface;
    Input(engine.parameters, LineType::kWaveguide, row::kGuideFrequency) = 9959.9f;
    Input(engine.parameters, LineType::kWaveguide, row::kGuideA) = 15.05f;
    std::feclearexcept(FE_ALL_EXCEPT);
    Open(engine, surface, LineType::kWaveguide);
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID));
    EXPECT_EQ(engine.catalogue_index, kUserEntry);
    EXPECT_NEAR(ValueOnRow(engine, row::kGuideA), 220000.0 / 9959.9, 1e-3);
    for (std::size_t entry = 0; entry < kMaxResults; ++entry) {
        EXPECT_TRUE(std::isfinite(engine.electrical_data.entries[entry])) << entry;
    }
}

// Every width, with the frequency a few steps of float either side of its cut-off: the
// results stay defined and no arithmetic fault is raised.
TEST(WaveguideData, FrequenciesAroundTheCutOffOfEveryWidth) {
    for (float a = 3.0f; a <= 400.0f; a *= 1.0037f) {
        const float cut_off = 299793.0f / (2.0f * a);
        float f = cut_off;
        for (int i = 0; i < 4; ++i)
            f = std::nextafter(f, 0.0f);
        for (int step = 0; step < 9; ++step, f = std::nextafter(f, 1e9f)) {
            if (f < 470.0f || f > 90000.0f) continue;
            Engine engine;
            FakeSurface surface;
            Input(engine.parameters, LineType::kWaveguide, row::kGuideFrequency) = f;
            Input(engine.parameters, LineType::kWaveguide, row::kGuideA) = a;
            Input(engine.parameters, LineType::kWaveguide, row::kGuideB) = a / 2.1f;
            std::feclearexcept(FE_ALL_EXCEPT);
            Open(engine, surface, LineType::kWaveguide);
            ASSERT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID))
                << a << " " << f;
            for (const float v : engine.electrical_data.entries) {
                ASSERT_TRUE(std::isfinite(v)) << a << " " << f;
            }
        }
    }
}

TEST(WaveguideCatalogue, WallTableByIndex) {
    EXPECT_EQ(WallThickness(1), 3.175f);
    EXPECT_EQ(WallThickness(4), 3.175f);
    EXPECT_EQ(WallThickness(5), 2.032f);
    EXPECT_EQ(WallThickness(10), 1.625f);
    EXPECT_EQ(WallThickness(15), 1.27f);
    EXPECT_EQ(WallThickness(16), 1.27f);
    EXPECT_EQ(WallThickness(17), 1.016f);
    EXPECT_EQ(WallThickness(25), 1.016f);
}

}  // namespace
}  // namespace quarven
