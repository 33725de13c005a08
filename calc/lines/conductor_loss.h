// Conductor loss by Wheeler's incremental-inductance rule, for any line whose air-filled
// impedance a model gives: the same rule for all four types, so that their losses differ
// only by their impedance models. Standard library only.
#pragma once

#include <cmath>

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
// dn each), none without a plane. The derivative is taken as a central difference.
// Zero-thickness metal has an unbounded loss (the current crowds into its edges): NaN.
template <class AirZo>
ModePair WheelerConductorLoss(const LineInput& in, ModePair zo, int planes, AirZo air_zo) {
    if (!(in.t_mm > 0.0f)) return {NAN, NAN};
    const Real rs = SurfaceResistance(static_cast<Real>(in.freq_mhz) * 1e6,
                                      static_cast<Real>(in.conductivity_s_per_m));
    const Real smallest = std::fmin(std::fmin(in.w_mm, in.s_mm), std::fmin(in.t_mm, in.h_mm));
    const Real dn = 1e-5 * smallest;
    const Real plane_growth = planes == 0 ? 0.0 : 2.0;
    auto recessed = [&](Real step) {
        return air_zo(static_cast<Real>(in.w_mm) - 2.0 * step,
                      static_cast<Real>(in.s_mm) + 2.0 * step,
                      static_cast<Real>(in.h_mm) + plane_growth * step,
                      static_cast<Real>(in.t_mm) - 2.0 * step);
    };
    const ModePair ahead = recessed(dn);
    const ModePair behind = recessed(-dn);
    const Real per_m = 1000.0 / (2.0 * dn);  // dn is in mm
    return {rs / kEta0 * (ahead.even - behind.even) * per_m / (2.0 * zo.even),
            rs / kEta0 * (ahead.odd - behind.odd) * per_m / (2.0 * zo.odd)};
}

}  // namespace quarven::lines
