// Grounded (conductor-backed) coplanar waveguide: the coplanar waveguide with a ground
// plane under its substrate. Ghione and Naldi's metal-backed form, bounded below by
// Hammerstad and Jensen's microstrip and by the coplanar waveguide, so that the line tends
// to microstrip as its gaps widen and to the coplanar waveguide as its substrate grows
// thick. Standard library only.
#pragma once

#include "calc/lines/cpw.h"

namespace quarven::lines {

// Static impedance and effective permittivity; W, S, H, t in mm.
CoplanarStatic GcpwStatic(Real w, Real s, Real h, Real t, Real er);

// The whole line: impedance, effective permittivity and both losses at the test frequency.
ModeResult Gcpw(const LineInput& in);

}  // namespace quarven::lines
