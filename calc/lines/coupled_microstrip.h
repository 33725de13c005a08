// Edge-coupled microstrip: two equal tracks of width W at spacing S on a substrate of
// height H over a ground plane, air above. Kirschning and Jansen (1984, corrected 1985) for the
// even and odd modes with dispersion, Jansen's thickness correction, and Hammerstad and
// Jensen's single line beneath both. Standard library only.
#pragma once

#include "calc/lines/line_math.h"
#include "calc/lines/line_types.h"

namespace quarven::lines {

// The two modes' impedances and effective permittivities at a frequency (0 for static).
// W, S, H, t in mm, f in MHz.
struct CoupledModes {
    Real even_zo;
    Real odd_zo;
    Real even_er;
    Real odd_er;
};
CoupledModes CoupledMicrostripModes(Real w, Real s, Real h, Real t, Real er, Real freq_mhz);

// Kirschning and Jansen state their accuracy for 0.1 <= W/H <= 10, 0.1 <= S/H <= 10,
// 1 <= Er <= 18 and f H up to 15 GHz mm.
inline constexpr Real kCoupledMicrostripMinimumRatio = 0.1;
inline constexpr Real kCoupledMicrostripMaximumRatio = 10.0;
inline constexpr Real kCoupledMicrostripMaximumEr = 18.0;
inline constexpr Real kCoupledMicrostripMaximumFnGhzMm = 15.0;

LineResult CoupledMicrostrip(const LineInput& in);

}  // namespace quarven::lines
