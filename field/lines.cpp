// The eight TEM cross-sections. Each puts the signal conductor on net 1 and the return
// conductor on net 0 (or a ground plane), so the solution's Zo is the line's.
#include "field/lines.h"

namespace quarven::field {

CrossSection LineCrossSection(LineShape shape, const LineDimensions& d) {
    CrossSection s;
    const double a = d.a_mm;
    const double b = d.b_mm;
    const double t = d.t_mm;
    s.background_er = d.er;
    switch (shape) {
        case LineShape::kCoaxial:
            // A: inner diameter, B: inside diameter of the outer conductor.
            s.rounds.push_back({{0.0, 0.0}, 0.5 * a, 1, false});
            s.rounds.push_back({{0.0, 0.0}, 0.5 * b, 0, true});
            break;
        case LineShape::kSquareCoaxial:
            // B: inside width of the square outer conductor.
            s.rounds.push_back({{0.0, 0.0}, 0.5 * a, 1, false});
            s.polygons.push_back(BoxConductor(-0.5 * b, -0.5 * b, b, b, 0));
            break;
        case LineShape::kTrough: {
            // B: inside width; the wire's centre B/2 above the floor; open at the top, the
            // dielectric filling the trough up to the top of its walls, air above.
            const double w = kTroughWallThickness * b;
            const double h = kTroughWallHeight * b;
            const double x = 0.5 * b;
            PolygonConductor u;
            u.vertices = {{-x - w, -w}, {x + w, -w}, {x + w, h}, {x, h},
                          {x, 0.0},     {-x, 0.0},   {-x, h},    {-x - w, h}};
            u.net = 0;
            s.polygons.push_back(u);
            s.rounds.push_back({{0.0, 0.5 * b}, 0.5 * a, 1, false});
            s.background_er = 1.0;
            if (d.er != 1.0) s.dielectrics.push_back({-x, 0.0, x, h, d.er});
            break;
        }
        case LineShape::kBalanced:
            // B: centre-to-centre spacing of the two wires.
            s.rounds.push_back({{-0.5 * b, 0.0}, 0.5 * a, 1, false});
            s.rounds.push_back({{0.5 * b, 0.0}, 0.5 * a, 0, false});
            break;
        case LineShape::kWireOverPlane:
            // B: height of the wire's centre above the plane.
            s.planes = GroundPlanes::kOne;
            s.rounds.push_back({{0.0, b}, 0.5 * a, 1, false});
            break;
        case LineShape::kWireBetweenPlanes:
            // B: distance from the wire's centre to each plane; the planes are 2B apart.
            s.planes = GroundPlanes::kTwo;
            s.plane_spacing_mm = 2.0 * b;
            s.rounds.push_back({{0.0, b}, 0.5 * a, 1, false});
            break;
        case LineShape::kStripline:
            // A: track width, B: plane-to-plane spacing, the track midway.
            s.planes = GroundPlanes::kTwo;
            s.plane_spacing_mm = b;
            if (t > 0.0) {
                s.polygons.push_back(RectangleConductor(-0.5 * a, 0.5 * (b - t), a, t, 1));
            } else {
                s.strips.push_back({{-0.5 * a, 0.5 * b}, {0.5 * a, 0.5 * b}, 1});
            }
            break;
        case LineShape::kMicrostrip: {
            // A: track width, B: substrate height; the track on the substrate, air above.
            s.planes = GroundPlanes::kOne;
            s.background_er = 1.0;
            const double half = 0.5 * a + kMicrostripSubstrateMargin * b;
            if (d.er != 1.0) s.dielectrics.push_back({-half, 0.0, half, b, d.er});
            if (t > 0.0) {
                s.polygons.push_back(RectangleConductor(-0.5 * a, b, a, t, 1));
            } else {
                s.strips.push_back({{-0.5 * a, b}, {0.5 * a, b}, 1});
            }
            break;
        }
    }
    return s;
}

}  // namespace quarven::field
