// Green's functions of the 2-D Laplace equation and their integrals over one boundary panel of
// constant charge density: free space, one ground plane (one image) and two parallel ground
// planes (the closed form of the periodic image series). Units: lengths in mm, charge in units
// of the permittivity of free space, so a unit line charge has the potential -ln(r) / (2 pi).
#pragma once

#include <array>

#include "field/cross_section.h"

namespace quarven::field {

// One boundary element: a straight segment or an arc of a circle, carrying a constant density.
struct PanelShape {
    bool arc = false;
    Point a;  // straight: the ends
    Point b;
    Point centre;  // arc: the circle and the angles of its ends, theta0 < theta1
    double radius = 0.0;
    double theta0 = 0.0;
    double theta1 = 0.0;
    // Derived by Finish(): collocation point, unit normal, length and the Gauss-Legendre points
    // and weights (weights include the element of length).
    Point mid;
    Point normal;
    double length = 0.0;
    std::array<Point, 2> gauss2{};
    std::array<double, 2> weight2{};
    std::array<Point, 8> gauss8{};
    std::array<double, 8> weight8{};
};

// Fills the derived members; the normal of a straight panel is the left of a -> b, of an arc
// the outward radial direction.
void Finish(PanelShape& p);

// The ground planes of a problem, as the kernels need them.
struct Planes {
    GroundPlanes kind = GroundPlanes::kNone;
    double spacing = 0.0;
};

// The potential at r of panel p carrying unit density (with the images of the planes).
// `self` says that r is the panel's own collocation point.
double PanelPotential(const PanelShape& p, Point r, const Planes& planes, bool self);

// The electric field at r of panel p carrying unit density. For r the panel's own collocation
// point the principal value is returned (the jump of +-1/2 across the panel is the caller's).
Point PanelField(const PanelShape& p, Point r, const Planes& planes, bool self);

// The charge density induced on the ground plane(s) at abscissa x by a unit line charge at s:
// the sum over both planes is returned through lower and upper.
void PlaneDensity(Point s, double x, const Planes& planes, double& lower, double& upper);

}  // namespace quarven::field
