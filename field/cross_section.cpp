// Helpers that build the usual conductor shapes of a cross-section.
#include "field/cross_section.h"

namespace quarven::field {

PolygonConductor RectangleConductor(double x0, double y0, double width, double height, Net net) {
    PolygonConductor p;
    p.vertices = {{x0, y0}, {x0 + width, y0}, {x0 + width, y0 + height}, {x0, y0 + height}};
    p.net = net;
    return p;
}

PolygonConductor BoxConductor(double x0, double y0, double width, double height, Net net) {
    PolygonConductor p = RectangleConductor(x0, y0, width, height, net);
    p.field_inside = true;
    return p;
}

}  // namespace quarven::field
