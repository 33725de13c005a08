// Cross-sections of the four line types, and their field solutions.
#include "calc/lines_field/line_sections.h"

#include <algorithm>
#include <cmath>

#include "calc/lines/line_math.h"

namespace quarven::lines {
namespace {

// A track or ground strip from x0 to x1 on the substrate's top face y: a rectangle of the
// metal's thickness above it, or a zero-thickness strip.
void AddMetal(field::CrossSection& s, double x0, double x1, double y, double t, field::Net net) {
    if (t > 0.0) {
        s.polygons.push_back(field::RectangleConductor(x0, y, x1 - x0, t, net));
    } else {
        s.strips.push_back({{x0, y}, {x1, y}, net});
    }
}

}  // namespace

field::CrossSection LineSection(LineKind kind, const LineInput& in, Excitation excitation) {
    const double w = in.w_mm;
    const double gap = in.s_mm;
    const double h = in.h_mm;
    const double t = in.t_mm;
    const double er = in.er;
    field::CrossSection s;
    switch (kind) {
        case LineKind::kCpw:
        case LineKind::kGcpw: {
            // The track centred at x = 0 on the substrate from y = 0 to H; grounds beyond the
            // gaps; the plane under the substrate on the grounded line.
            const double edge = 0.5 * w + gap;
            const double outer = edge + kGroundWidthPerEdge * edge;
            const double half = outer + kSubstrateMarginPerHeight * h;
            if (kind == LineKind::kGcpw) s.planes = field::GroundPlanes::kOne;
            if (er != 1.0) s.dielectrics.push_back({-half, 0.0, half, h, er});
            AddMetal(s, -0.5 * w, 0.5 * w, h, t, 1);
            AddMetal(s, -outer, -edge, h, t, 0);
            AddMetal(s, edge, outer, h, t, 0);
            break;
        }
        case LineKind::kCoupledMicrostrip: {
            const double half = 0.5 * gap + w + kSubstrateMarginPerHeight * h;
            s.planes = field::GroundPlanes::kOne;
            if (er != 1.0) s.dielectrics.push_back({-half, 0.0, half, h, er});
            AddMetal(s, -0.5 * gap - w, -0.5 * gap, h, t, 1);
            AddMetal(s, 0.5 * gap, 0.5 * gap + w, h, t, 2);
            s.potentials = {1.0, excitation == Excitation::kEven ? 1.0 : -1.0};
            break;
        }
        case LineKind::kCoupledStripline: {
            // The tracks midway between the planes, b apart, in one dielectric.
            s.planes = field::GroundPlanes::kTwo;
            s.plane_spacing_mm = h;
            s.background_er = er;
            const double y = 0.5 * (h - t);
            AddMetal(s, -0.5 * gap - w, -0.5 * gap, y, t, 1);
            AddMetal(s, 0.5 * gap, 0.5 * gap + w, y, t, 2);
            s.potentials = {1.0, excitation == Excitation::kEven ? 1.0 : -1.0};
            break;
        }
    }
    return s;
}

FieldLine SolveLineField(LineKind kind, const LineInput& in, const field::SolveOptions& options) {
    FieldLine f;
    const Real freq_hz = static_cast<Real>(in.freq_mhz) * 1e6;
    const Real rs = SurfaceResistance(freq_hz, in.conductivity_s_per_m);
    auto mode = [&](Excitation excitation, ModeResult& m) {
        const field::FieldResult r = field::Solve(LineSection(kind, in, excitation), options);
        if (!r.ok) {
            f.error = r.error;
            return false;
        }
        const field::FieldSolution& s = r.solution;
        m.zo_ohm = Store(s.zo_ohm);
        m.effective_er = Store(s.effective_er);
        m.conductor_loss_db_per_m =
            s.has_loss ? Store(field::ConductorLossNpPerM(s, rs) * kDbPerNeper) : NAN;
        m.dielectric_loss_db_per_m =
            Store(DielectricLoss(freq_hz, in.er, s.effective_er, in.tand) * kDbPerNeper);
        f.error_estimate_percent = std::max(f.error_estimate_percent, s.error_estimate_percent);
        f.converged = f.converged && s.converged;
        return true;
    };
    f.converged = true;
    if (!mode(Excitation::kEven, f.line.even)) return f;
    if (IsCoupled(kind)) {
        if (!mode(Excitation::kOdd, f.line.odd)) return f;
        const Real even = f.line.even.zo_ohm;
        const Real odd = f.line.odd.zo_ohm;
        f.line.zdiff_ohm = Store(2.0 * odd);
        f.line.zcomm_ohm = Store(even / 2.0);
        f.line.coupling = Store((even - odd) / (even + odd));
    }
    f.ok = true;
    return f;
}

}  // namespace quarven::lines
