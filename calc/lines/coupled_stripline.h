// Edge-coupled stripline: two equal tracks of width W at spacing S, centred between two
// ground planes b apart, filled with one dielectric. Cohn's exact zero-thickness forms and
// his thick-strip forms. Standard library only.
#pragma once

#include "calc/lines/line_math.h"
#include "calc/lines/line_types.h"

namespace quarven::lines {

// Even- and odd-mode impedances of the pair; W, S, b, t in mm. The line is homogeneous:
// both modes travel with Eeff = Er.
struct CoupledImpedances {
    Real even;
    Real odd;
};
CoupledImpedances CoupledStriplineZo(Real w, Real s, Real b, Real t, Real er);

// Cohn's thick-strip form holds for W / (b - t) >= 0.35 (his fringing capacitances assume
// the two edges of a track do not see each other).
inline constexpr Real kCohnThickStripMinimumRatio = 0.35;

LineResult CoupledStripline(const LineInput& in);

}  // namespace quarven::lines
