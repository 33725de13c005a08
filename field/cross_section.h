// The 2-D cross-section a field solution is computed for: conductors, ground planes and regions
// of permittivity, in millimetres. Plain data; the solver (field/solver.h) checks it. Includes
// the standard library only.
#pragma once

#include <string>
#include <vector>

namespace quarven::field {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// The net a conductor belongs to: 0 is ground (0 V); 1..N are the signal conductors, whose
// potentials the excitation gives.
using Net = int;

// A round conductor (a wire), centre and radius in mm. With `field_inside` set the field lies
// inside the circle instead (the outer conductor of a coaxial line).
struct RoundConductor {
    Point centre;
    double radius_mm = 0.0;
    Net net = 0;
    bool field_inside = false;
};

// A conductor bounded by a closed polygon of straight sides (a rectangle, a trough's U).
// The field lies outside the polygon; with `field_inside` set it lies inside instead (the
// outer conductor of a square coaxial line, a closed box). Vertices in order, either sense.
struct PolygonConductor {
    std::vector<Point> vertices;
    Net net = 0;
    bool field_inside = false;
};

// A conductor of zero thickness between two points (a thin track), charged on both sides.
struct StripConductor {
    Point a;
    Point b;
    Net net = 0;
};

// An axis-aligned rectangle of relative permittivity `er` (a substrate slab), x0 < x1, y0 < y1.
// Rectangles must not overlap each other; outside them the permittivity is `background_er`.
struct DielectricRect {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    double er = 1.0;
};

// Ground planes of infinite extent, at 0 V: none, one at y = 0 (the field above it), or two at
// y = 0 and y = plane_spacing_mm (the field between them).
enum class GroundPlanes { kNone, kOne, kTwo };

struct CrossSection {
    std::vector<RoundConductor> rounds;
    std::vector<PolygonConductor> polygons;
    std::vector<StripConductor> strips;
    std::vector<DielectricRect> dielectrics;
    double background_er = 1.0;
    GroundPlanes planes = GroundPlanes::kNone;
    double plane_spacing_mm = 0.0;
    // The potential of each signal net 1..N in volts (index 0 is net 1): the excitation
    // whose line quantities the solution reports. Empty means net 1 at 1 V.
    std::vector<double> potentials;
};

// A rectangular conductor (a track of finite thickness), lower left corner and size in mm.
PolygonConductor RectangleConductor(double x0, double y0, double width, double height, Net net);

// The closed rectangular box whose inside is (x0, y0) to (x0 + width, y0 + height): the field
// lies inside it.
PolygonConductor BoxConductor(double x0, double y0, double width, double height, Net net);

}  // namespace quarven::field
