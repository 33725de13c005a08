// Coplanar waveguide: a track of width W between two ground strips at gap S on a
// substrate of height H, no metal below. Conformal mapping (Wen 1969; Veyres and Fouad
// Hanna 1980; Ghione and Naldi 1984) with the thickness correction of Gupta, Garg, Bahl and
// Bhartia. Standard library only.
#pragma once

#include "calc/lines/line_math.h"
#include "calc/lines/line_types.h"

namespace quarven::lines {

// The coplanar moduli of a track of half-width a between slots ending at b:
// k0 = a / b and its complement, formed without cancellation.
struct Modulus {
    Real k;
    Real k_complement;
};
Modulus CoplanarModulus(Real a, Real b);

// The track and gaps as the field sees them with metal of thickness t: Gupta, Garg, Bahl and
// Bhartia, "Microstrip Lines and Slotlines", 2nd ed., Artech House 1996, chapter 7:
// delta = (1.25 t / pi) (1 + ln(4 pi W / t)), We = W + delta, Se = S - delta.
struct CoplanarWidths {
    Real w;
    Real s;
};
CoplanarWidths CoplanarThicknessWidths(Real w, Real s, Real t);

// Ibid.: the effective permittivity lowered by the field in the slots between
// the metal walls, Eeff,t = Eeff - 0.7 (Eeff - 1) (t/S) / (q + 0.7 t/S), where q is the
// air-filled capacitance of the line in units of 4 e0 (K(k0)/K(k0') on the coplanar line).
Real CoplanarThicknessEffectiveEr(Real effective_er, Real t, Real s, Real q);

// Static impedance and effective permittivity of the coplanar waveguide; W, S, H, t in mm.
struct CoplanarStatic {
    Real zo;
    Real effective_er;
};
CoplanarStatic CpwStatic(Real w, Real s, Real h, Real t, Real er);

// The whole line: impedance, effective permittivity and both losses at the test frequency.
ModeResult Cpw(const LineInput& in);

}  // namespace quarven::lines
