// Conductor loss by Wheeler's incremental-inductance rule, for any line whose air-filled
// impedance a model gives: the same rule for all four types, so that their losses differ
// only by their impedance models. Standard library only.
#pragma once

#include <cmath>

#include "calc/lines/dual.h"
#include "calc/lines/line_math.h"
#include "calc/lines/line_types.h"

namespace quarven::lines {

// The air-filled impedances of a line's two modes (the odd one unused on a single line).
struct ModePair {
    Real even;
    Real odd;
};

// Wheeler, "Formulas for the skin effect", Proc. IRE 30, 1942, pp. 412-424: the series
// resistance is R = (Rs / eta0) dZ_air/dn, where dn is the recession of every conductor
// surface into its metal by the skin depth's share; alpha_c = R / (2 Zo) Np/m.
// A recession of dn narrows each track by 2 dn, widens each gap by 2 dn, thins the metal by
// 2 dn, and moves the plane(s) away: by 2 dn in all on a height over one plane (`planes` 1:
// the track's underside and the plane), 2 dn on the spacing of two planes (`planes` 2: one
// dn each), none without a plane. The derivative is taken as a central difference, or
// exactly by dual numbers (Receding, WheelerLossOfSlope).
// Zero-thickness metal has an unbounded loss (the current crowds into its edges): NaN.

// The rates at which W, S, H and t move with the recession dn.
struct Recession {
    Real w;
    Real s;
    Real h;
    Real t;
};
inline Recession RecessionRates(int planes) {
    return {-2.0, 2.0, planes == 0 ? 0.0 : 2.0, -2.0};
}

inline Real SurfaceResistanceOf(const LineInput& in) {
    return SurfaceResistance(static_cast<Real>(in.freq_mhz) * 1e6,
                             static_cast<Real>(in.conductivity_s_per_m));
}

template <class AirZo>
ModePair WheelerConductorLoss(const LineInput& in, ModePair zo, int planes, AirZo air_zo) {
    if (!(in.t_mm > 0.0f)) return {NAN, NAN};
    const Real rs = SurfaceResistanceOf(in);
    const Real smallest = std::fmin(std::fmin(in.w_mm, in.s_mm), std::fmin(in.t_mm, in.h_mm));
    const Real dn = 1e-5 * smallest;
    const Recession rate = RecessionRates(planes);
    auto recessed = [&](Real step) {
        return air_zo(
            static_cast<Real>(in.w_mm) + rate.w * step, static_cast<Real>(in.s_mm) + rate.s * step,
            static_cast<Real>(in.h_mm) + rate.h * step, static_cast<Real>(in.t_mm) + rate.t * step);
    };
    const ModePair ahead = recessed(dn);
    const ModePair behind = recessed(-dn);
    const Real per_m = 1000.0 / (2.0 * dn);  // dn is in mm
    return {rs / kEta0 * (ahead.even - behind.even) * per_m / (2.0 * zo.even),
            rs / kEta0 * (ahead.odd - behind.odd) * per_m / (2.0 * zo.odd)};
}

// The same rule with the derivative dZ_air/dn formed exactly: a model evaluated on the
// dimensions as dual numbers whose slopes are the rates of the recession (Receding) gives the
// slopes of the air-filled impedances, ohm per mm, from which WheelerLossOfSlope forms the
// loss. One evaluation in place of the difference's two, and free of its truncation and
// cancellation (about 1e-10 and 1e-11 of the loss).
struct RecedingSection {
    Dual w;
    Dual s;
    Dual h;
    Dual t;
};
inline RecedingSection Receding(const LineInput& in, int planes) {
    const Recession rate = RecessionRates(planes);
    return {{static_cast<Real>(in.w_mm), rate.w},
            {static_cast<Real>(in.s_mm), rate.s},
            {static_cast<Real>(in.h_mm), rate.h},
            {static_cast<Real>(in.t_mm), rate.t}};
}
inline ModePair WheelerLossOfSlope(const LineInput& in, ModePair zo, ModePair slope_per_mm) {
    if (!(in.t_mm > 0.0f)) return {NAN, NAN};
    const Real rs = SurfaceResistanceOf(in);
    const Real per_m = 1000.0;
    return {rs / kEta0 * slope_per_mm.even * per_m / (2.0 * zo.even),
            rs / kEta0 * slope_per_mm.odd * per_m / (2.0 * zo.odd)};
}

}  // namespace quarven::lines
