// Coplanar waveguide: a track of width W between two ground strips at gap S on a
// substrate of height H, no metal below. Conformal mapping (Wen 1969; Veyres and Fouad
// Hanna 1980; Ghione and Naldi 1984) with a slot-wall capacitance for the metal's thickness,
// added as Gupta, Garg, Bahl and Bhartia add theirs ("Microstrip Lines and Slotlines", 2nd
// ed., Artech House 1996, chapter 7). Standard library only.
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

// The air capacitance that metal t thick adds to the two slots of a track W wide at gap S,
// in units of e0 (see cpw.cpp); the second form given the slots' air ratio q0 (below).
Real CoplanarWallCapacitance(Real w, Real s, Real t);
Real CoplanarWallCapacitance(Real w, Real s, Real t, Real q0);

// Static impedance and effective permittivity of the coplanar waveguide; W, S, H, t in mm.
struct CoplanarStatic {
    Real zo;
    Real effective_er;
};
CoplanarStatic CpwStatic(Real w, Real s, Real h, Real t, Real er);

// The air ratio K(k0)/K(k0') of the coplanar moduli, and the coplanar waveguide given it and
// the slot walls' capacitance (the grounded line shares both with its own form).
Real CoplanarAirRatio(Real w, Real s);
CoplanarStatic CpwStaticOnRatio(Real w, Real s, Real h, Real er, Real q0, Real walls);

// The whole line from a static model of a coplanar line (CpwStatic, GcpwStatic): impedance,
// effective permittivity, Wheeler's conductor loss on the model's air impedance (`planes` as
// WheelerConductorLoss takes it) and the dielectric loss at the test frequency.
using CoplanarModel = CoplanarStatic (*)(Real w, Real s, Real h, Real t, Real er);
ModeResult CoplanarLine(const LineInput& in, CoplanarModel model, int planes);

// The whole coplanar waveguide.
ModeResult Cpw(const LineInput& in);

}  // namespace quarven::lines
