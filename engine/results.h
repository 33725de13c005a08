// The results of a recalculation, named per family of lines: the entries of the Electrical
// data box and the row that a recalculation solved. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/parameters.h"

namespace quarven {

// The entries of the Electrical data box, in its order (the box shows entry i on screen row
// kFirstRow + 1 + i). What an entry holds depends on the family of lines, so each family
// names its own entries and an entry is reached by such a name only: a bare number, or a
// name whose family does not name that entry, does not compile.

// The entries that the TEM and the planar lines share.
enum class LineResult : std::uint8_t {
    kLoss,            // dB per 100 m on the TEM lines, dB per m on the planar lines
    kLineLambda,      // wavelength on the line, mm
    kCapacitance,     // pF per m
    kInductance,      // nH per m
    kVelocityFactor,  // percent
};
enum class TemResult : std::uint8_t {
    kCutOffGhz = 5,  // the first higher mode
};
enum class StriplineResult : std::uint8_t {
    kCutOffGhz = 5,    // the first higher (TE) mode
    kSkinDepthUm = 6,  // at the test frequency
};
enum class MicrostripResult : std::uint8_t {
    kDispersionPercent = 5,  // how far dispersion raises Zo over its static value
    kEffectiveEr = 6,        // at the test frequency
};
enum class WaveguideResult : std::uint8_t {
    kLoss,               // dB per 100 m
    kCutOffMhz,          // TE10
    kNextModeMhz,        // TE01 or TE20
    kPhysicalLengthMm,   // the given number of guide wavelengths
    kGuideLambdaMm,      // guide wavelength
    kZo,                 // wave impedance, ohm
    kLossBelowCutOffDb,  // dB per mm of an evanescent guide
};

template <typename Name>
concept ResultName = std::is_same_v<Name, LineResult> || std::is_same_v<Name, TemResult> ||
    std::is_same_v<Name, StriplineResult> || std::is_same_v<Name, MicrostripResult> ||
    std::is_same_v<Name, WaveguideResult>;

inline constexpr std::size_t kMaxResults = 7;

// The number of entries that `line_type` shows: six on the TEM lines, seven on the others.
constexpr std::size_t ResultCount(LineType line_type) {
    return static_cast<std::size_t>(LastRow(line_type) - kFirstRow + 1);
}

struct ElectricalData {
    std::array<float, kMaxResults> entries{};  // in the box's order

    template <ResultName Name>
    constexpr float& operator[](Name name) {
        return entries[static_cast<std::size_t>(name)];
    }
    template <ResultName Name>
    constexpr float operator[](Name name) const {
        return entries[static_cast<std::size_t>(name)];
    }
};

}  // namespace quarven
