// The 25 standard rectangular waveguide sizes (EIA WR numbers) with their usable bands and
// inside dimensions, the User entry 26, and the default wall thicknesses.
// Standard library only.
#pragma once

#include <array>
#include <cstdint>

namespace quarven {

inline constexpr int kUserEntry = 26;

struct WaveguideSize {
    std::int16_t wr_number;
    float lowest_mhz;
    float highest_mhz;
    float width_mm;   // inside width A, broad wall
    float height_mm;  // inside height B
};

// Index 0 is unused; entry 26 (User) has no fixed data: its band follows the present
// dimensions and is kept in the engine state.
inline constexpr std::array<WaveguideSize, 26> kWaveguideCatalogue{{
    {0, 0.0f, 0.0f, 0.0f, 0.0f},
    {1500, 470.0f, 750.0f, 374.65f, 184.15f},
    {1150, 640.0f, 960.0f, 285.75f, 139.7f},
    {975, 750.0f, 1120.0f, 247.65f, 123.825f},
    {770, 960.0f, 1450.0f, 195.58f, 97.79f},
    {650, 1120.0f, 1700.0f, 165.1f, 82.55f},
    {510, 1450.0f, 2200.0f, 129.5f, 64.77f},
    {430, 1700.0f, 2600.0f, 109.2f, 54.61f},
    {340, 2200.0f, 3300.0f, 86.36f, 43.18f},
    {284, 2600.0f, 3950.0f, 72.14f, 34.036f},
    {229, 3300.0f, 4900.0f, 58.16f, 29.08f},
    {187, 3950.0f, 5850.0f, 47.55f, 22.15f},
    {159, 4900.0f, 7050.0f, 40.39f, 20.19f},
    {137, 5850.0f, 8200.0f, 34.85f, 15.799f},
    {112, 7050.0f, 10000.0f, 28.5f, 12.62f},
    {90, 8200.0f, 12400.0f, 22.86f, 10.16f},
    {75, 10000.0f, 15000.0f, 19.05f, 9.525f},
    {62, 12400.0f, 18000.0f, 15.799f, 7.8994f},
    {51, 15000.0f, 22000.0f, 12.954f, 6.477f},
    {42, 18000.0f, 26500.0f, 10.669f, 4.318f},
    {34, 22000.0f, 33000.0f, 8.636f, 4.318f},
    {28, 26500.0f, 40000.0f, 7.112f, 3.556f},
    {22, 33000.0f, 50000.0f, 5.6896f, 2.8448f},
    {19, 40000.0f, 60000.0f, 4.7752f, 2.3876f},
    {15, 50000.0f, 75000.0f, 3.7592f, 1.8796f},
    {12, 60000.0f, 90000.0f, 3.0988f, 1.5494f},
}};

// The proportion A/B that a guide may have (the sizes above lie between 2 and 2.47); for
// dimensions outside it a user size is derived.
inline constexpr long double kGuideNarrowestAspect = 1.8L;
inline constexpr long double kGuideWidestAspect = 2.5L;

// Default wall thickness of the catalogue sizes, mm.
inline constexpr std::array<float, 5> kWallTable{3.175f, 2.032f, 1.625f, 1.27f, 1.016f};

// Sizes 1..4 take the first wall, 5..9 the second, 10..14 the third, 15 and 16 the
// fourth, and every larger index (the smaller guides) the fifth.
constexpr float WallThickness(int catalogue_index) {
    return catalogue_index > 16 ? kWallTable[4]
                                : kWallTable[static_cast<std::size_t>(catalogue_index / 5)];
}

}  // namespace quarven
