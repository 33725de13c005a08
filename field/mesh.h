// The boundary of a cross-section cut into panels: the surfaces of the conductors and the
// interfaces between regions of different permittivity. The panel size follows the geometry
// (local feature size with geometric grading toward corners and edges), scaled by one
// refinement factor, so halving the factor about doubles the number of panels.
#pragma once

#include <vector>

#include "field/cross_section.h"
#include "field/kernel.h"

namespace quarven::field {

enum class PanelKind {
    kConductor,  // a surface of a solid conductor: field on the normal side only
    kStrip,      // a zero-thickness conductor: field on both sides
    kInterface,  // a boundary between two permittivities: polarisation charge
};

struct Panel {
    PanelShape shape;
    PanelKind kind = PanelKind::kConductor;
    Net net = 0;
    double er_plus = 1.0;   // permittivity on the normal side
    double er_minus = 1.0;  // on the other side (strips and interfaces)
};

// A straight or round piece of boundary before it is cut into panels, with the samples of its
// size function (the panel length per unit refinement factor).
struct Piece {
    PanelShape shape;  // the whole piece: a segment, or a full circle from -pi to pi
    PanelKind kind = PanelKind::kConductor;
    Net net = 0;
    int object = -1;                  // the conductor it belongs to, -1 for an interface
    bool field_inside = false;        // a circle whose field lies inside it
    std::vector<double> sample_t;     // parameter 0..1 along the piece
    std::vector<double> sample_size;  // size scale X at the sample, in mm
    std::vector<double> sample_far;   // the least size far from conductors (interfaces), mm
    std::vector<double> sample_end;   // distance to the piece's own ends (corners), in mm
    // The scale of each end's corner: the distance to the nearest other singular point. The
    // grading toward the end reaches down to alpha^2 of it.
    double end_scale_a = 0.0;
    double end_scale_b = 0.0;
};

struct Geometry {
    std::vector<Piece> pieces;
    Planes planes;
    double scale_mm = 0.0;  // the largest extent of the cross-section
};

// The pieces of a checked cross-section with their size functions (computed once; meshing at
// any refinement reuses them).
Geometry BuildGeometry(const CrossSection& section);

// The panels at refinement factor alpha (panel length about alpha times the local feature size).
std::vector<Panel> MeshAt(const Geometry& geometry, const CrossSection& section, double alpha);

// The relative permittivity at a point.
double PermittivityAt(const CrossSection& section, Point p);

}  // namespace quarven::field
