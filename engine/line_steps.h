// Internal interface between the recalculation frame and the formulas of each family of
// lines. Stored values are float; every formula is evaluated in long double and rounded
// once, where its result is stored. Standard library only.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
template <class Ev>
float Cosh(Ev& ev, float x) {
    using R = typename Ev::Real;
    const R ex = Exp(R(x));
    return ev.Store((ex + 1.0L / ex) / 2.0L);
}

// Inverse hyperbolic cosine of a single x >= 1: ln(x + sqrt(x^2 - 1)).
template <class Ev>
float Acosh(Ev& ev, float x) {
    using R = typename Ev::Real;
    const R xr = x;
    return ev.Store(Log(xr + Sqrt(xr * xr - 1.0L)));
}

inline float Cosh(float x) {
    LongDoubleEvaluation ev;
    return Cosh(ev, x);
}
inline float Acosh(float x) {
    LongDoubleEvaluation ev;
    return Acosh(ev, x);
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

// Whether `memo` holds the value for exactly these inputs (compared bit for bit).
inline bool Remembered(const ZoLimitMemo& memo, const std::array<float, 4>& key) {
    return memo.valid && SameBits(memo.key, key);
}
inline void Remember(ZoLimitMemo& memo, const std::array<float, 4>& key, float zo) {
    // Member by member: a copy of a whole temporary would read back, in wider pieces, what
    // was just written as singles, which the processor cannot forward from its stores.
    memo.key = key;
    memo.zo = zo;
    memo.valid = true;
}

// Square coaxial line, round inner conductor of diameter A in a square of inside width B:
// the series 60 ln x + 6.48 - 2.34 (1+b)/(1-b) - 0.48 (1+d)/(1-d) - 0.12 (1+e)/(1-e)
// with b, d, e = 0.405 x^-4, 0.163 x^-8, 0.067 x^-12 (x = B/A), a fit to the conformal
// mapping solution of the square line. Zo at the current RootEr.
template <class Ev>
float SquareCoaxZo(Ev& ev, float ratio, float root_er) {
    using R = typename Ev::Real;
    const float a = ev.Store(Log(R(ratio)));
    const float b = ev.Store(0.405L * Exp(-4.0L * R(a)));
    const float d = ev.Store(0.163L * Exp(-8.0L * R(a)));
    const float e = ev.Store(0.067L * Exp(-12.0L * R(a)));
    const R b_term = 2.34L * (1.0L + R(b)) / (1.0L - R(b));
    const R d_term = 0.48L * (1.0L + R(d)) / (1.0L - R(d));
    const R e_term = 0.12L * (1.0L + R(e)) / (1.0L - R(e));
    return ev.Store((60.0L * R(a) + 6.48L - b_term - d_term - e_term) / R(root_er));
}
float SquareCoaxZo(float ratio, float root_er);  // in long double

// e^(Zo / ZoScale): the ratio of the dimensions of a logarithmic line for the impedance Zo.
inline float ExpRatio(Engine& e, float zo) {
    return Evaluate(e.evaluations, [&](auto& ev) {
        using R = typename std::remove_reference_t<decltype(ev)>::Real;
        return ev.Store(Exp(R(zo) / R(e.work.zo_scale)));
    });
}

// Before a design: holds the Zo slot within the Zo limits as the limits line shows them. A
// typed Zo always lies within them; one loaded from a file need not, and no dimension gives
// a Zo beyond them (the design would leave a nonsensical or no dimension at all).
void HoldZoWithinShownLimits(Engine& engine);

// Type steps, run between the two UpdateLimits runs. `design` is true on the Zo row. The
// planar steps take kLimitsOnly in analysis only (see Forming): they then form the Zo limits
// and no result.
void CoaxialStep(Engine& engine, bool design);   // IsCoaxialFamily
void WireLineStep(Engine& engine, bool design);  // the wire lines
void StriplineStep(Engine& engine, bool design, Forming forming);
// The Zo of a trial width of the stripline design at the present b, t and sqrt(Er).
float StriplineTrialZo(Engine& engine, float width_mm);
// One step of the stripline design loop: the next trial width W Z(W) / Zo from the target
// Zo and the Z(W) of the width, and whether Zo / Z(W) passes the stop test.
bool StriplineDesignStep(Engine& engine, float zo, float achieved, float& trial_width);
void MicrostripStep(Engine& engine, bool design, Forming forming);

// Waveguide steps of the recalculation.
void WaveguideEntryStep(Engine& engine, EditorSurface& surface);
void WaveguideDataStep(Engine& engine, EditorSurface& surface);

}  // namespace quarven
