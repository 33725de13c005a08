// Cross-sections of the program's eight TEM line types, built from the screens' inputs with
// the screens' meanings (plain numbers in mm; this file needs nothing of engine/).
#pragma once

#include "field/cross_section.h"

namespace quarven::field {

// The line types in the program's order (the first eight line types; the waveguide has no
// TEM cross-section).
enum class LineShape {
    kCoaxial,
    kSquareCoaxial,
    kTrough,
    kBalanced,
    kWireOverPlane,
    kWireBetweenPlanes,
    kStripline,
    kMicrostrip,
};

struct LineDimensions {
    double a_mm = 0.0;  // Dimension A: inner or wire diameter, track width
    double b_mm = 0.0;  // Dimension B: as the line's drawing marks it
    double t_mm = 0.0;  // track thickness (stripline, microstrip); 0 for a zero-thickness track
    double er = 1.0;
};

// The trough's side walls rise above the floor to 134/124 of the trough's inside width, and
// are 10/124 of it thick, as the line's drawing shows them (a ring 10 pixels thick around an
// opening 124 pixels wide, walls reaching 134 pixels above the floor).
inline constexpr double kTroughWallHeight = 134.0 / 124.0;
inline constexpr double kTroughWallThickness = 10.0 / 124.0;
// The microstrip substrate reaches this many substrate heights beyond each edge of the track:
// doubling it moves Zo by less than 0.01 %.
inline constexpr double kMicrostripSubstrateMargin = 10.0;

CrossSection LineCrossSection(LineShape shape, const LineDimensions& d);

}  // namespace quarven::field
