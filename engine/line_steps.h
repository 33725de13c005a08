// Internal interface between the recalculation frame and the formulas of each family of
// lines. Stored values are float; every formula is evaluated in long double and rounded
// once, where its result is stored. Standard library only.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/recalculate.h"

namespace quarven {

using Real = long double;

// pi as the program holds it: the single 3.1415927, widened for evaluation.
inline constexpr Real kPi = static_cast<Real>(3.1415927f);
// 120 pi, the free-space wave impedance, held as a single.
inline constexpr Real kFreeSpaceImpedance = static_cast<Real>(376.99112f);
// Speed of light in km/s: 299793 / f in MHz is the free-space wavelength in mm.
inline constexpr Real kLightSpeed = 299793.0L;

// Hyperbolic cosine of a single, (e^x + 1/e^x) / 2, with e^x formed once and kept in
// extended precision: only the result is a single.
inline float Cosh(float x) {
    const Real ex = std::exp(static_cast<Real>(x));
    return Store((ex + 1.0L / ex) / 2.0L);
}

// Inverse hyperbolic cosine of a single x >= 1: ln(x + sqrt(x^2 - 1)).
inline float Acosh(float x) {
    const Real xr = x;
    return Store(std::log(xr + std::sqrt(xr * xr - 1.0L)));
}

// The run-time limits of `row` of the line type open.
inline float& Lower(Engine& e, int row) {
    return LowerLimit(e.limits, e.edit.line_type, row);
}
inline float& Upper(Engine& e, int row) {
    return UpperLimit(e.limits, e.edit.line_type, row);
}

// The Zo limit rows kept in Engine::zo_limit_memo.
inline constexpr int kStriplineUpperZo = 0;
inline constexpr int kStriplineLowerZo = 1;
inline constexpr int kMicrostripUpperZo = 2;
inline constexpr int kMicrostripLowerZo = 3;

// The bits of a float. memcpy rather than std::bit_cast, which the libc++ of the WebAssembly
// build (Debian's emscripten 3.1.6) does not have.
inline std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Whether `memo` holds the value for exactly these inputs (compared bit for bit).
inline bool Remembered(const ZoLimitMemo& memo, const std::array<float, 4>& key) {
    if (!memo.valid) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (FloatBits(memo.key[i]) != FloatBits(key[i])) {
            return false;
        }
    }
    return true;
}
inline void Remember(ZoLimitMemo& memo, const std::array<float, 4>& key, float zo) {
    memo = {key, zo, true};
}

// Impedance of the square coaxial line for the ratio B/A (Zo at the current RootEr).
float SquareCoaxZo(float ratio, float root_er);

// Before a design: holds the Zo slot within the Zo limits as the limits line shows them. A
// typed Zo always lies within them; one loaded from a file need not, and no dimension gives
// a Zo beyond them (the design would leave a nonsensical or no dimension at all).
void HoldZoWithinShownLimits(Engine& engine);

// Type steps, run between the two UpdateLimits runs. `design` is true on the Zo row.
void CoaxialStep(Engine& engine, bool design);   // IsCoaxialFamily
void WireLineStep(Engine& engine, bool design);  // the wire lines
void StriplineStep(Engine& engine, bool design);
void MicrostripStep(Engine& engine, bool design);

// Stripline impedance for a track width; leaves the conductor loss of that width.
float StriplineZo(Engine& engine, float width_mm);

// Microstrip formulas of the width ratio u = W/H.
float MicrostripAirZo(float u);
float MicrostripStatic(Engine& engine, float u);
void MicrostripDispersion(Engine& engine, float u);

// Waveguide steps of the recalculation.
void WaveguideEntryStep(Engine& engine, EditorSurface& surface);
void WaveguideDataStep(Engine& engine, EditorSurface& surface);

}  // namespace quarven
