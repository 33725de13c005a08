// The single microstrip line of Hammerstad and Jensen (1980), static, with their thickness
// correction: the base of the coupled microstrip model (Kirschning and Jansen build on it)
// and the microstrip limit of the grounded coplanar line. Standard library only.
#pragma once

#include "calc/lines/dual.h"
#include "calc/lines/line_math.h"

namespace quarven::lines {

// Hammerstad and Jensen, "Accurate models for microstrip computer-aided design", IEEE MTT-S
// Digest 1980, pp. 407-409: the impedance of the air-filled, zero-thickness
// line of width ratio u = W/H; given ln u as well, the same without forming ln(30.666 / u)
// (equal to the last bits of a double), and with a Dual u, also its derivative.
Real MicrostripAirZo(Real u);
Real MicrostripAirZoOfLog(Real u, Real log_u);
Dual MicrostripAirZoOfLog(Dual u, Dual log_u);

// Ibid.: the static effective permittivity of the zero-thickness line,
// Eeff = (Er + 1)/2 + (Er - 1)/2 (1 + 10/u)^(-a(u) b(Er)), given b(Er) or forming it.
Real MicrostripPermittivityB(Real er);
Real MicrostripEffectiveEr(Real u, Real er, Real b);
inline Real MicrostripEffectiveEr(Real u, Real er) {
    return MicrostripEffectiveEr(u, er, MicrostripPermittivityB(er));
}

// Ibid.: the widening of the track by its thickness T = t/H, in air (du1) and
// in the dielectric (dur).
struct MicrostripWidening {
    Real in_air;
    Real in_dielectric;
};
MicrostripWidening MicrostripThicknessWidening(Real u, Real thickness_ratio, Real er);
// The widening in air alone (du1 above, which is also dur in air), with a Dual u and T also
// its derivative, and dur from du1.
Real MicrostripAirWidening(Real u, Real thickness_ratio);
Dual MicrostripAirWidening(Dual u, Dual thickness_ratio);
Real MicrostripDielectricWidening(Real du1, Real er);

// The static line with thickness: Zo = Z01(ur) / sqrt(Eeff(ur)) and
// Eeff = Eeff(ur) (Z01(u1) / Z01(ur))^2 (ibid.).
struct MicrostripStatic {
    Real zo;
    Real effective_er;
};
MicrostripStatic MicrostripStaticLine(Real u, Real thickness_ratio, Real er);

}  // namespace quarven::lines
