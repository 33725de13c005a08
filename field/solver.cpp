// The boundary-element solution. Method: the total-charge formulation of the method of moments
// for multiconductor lines in piecewise-homogeneous dielectrics (C. Wei, R. F. Harrington,
// J. R. Mautz and T. K. Sarkar, "Multiconductor transmission lines in multilayered dielectric
// media", IEEE Trans. MTT-32, 1984, pp. 439-450): unknown charge densities, constant on each
// panel, on the conductor surfaces (free plus polarisation charge) and on the dielectric
// interfaces (polarisation charge), all radiating in vacuum through the Green's function of the
// ground planes; point matching of the potential on conductors and of the normal flux
// density on interfaces. The air-filled problem is the conductor block of the same system.
// Refinement halves the panel size factor (about doubling the panels) until two successive
// solutions agree within the tolerance. Conductor loss: Wheeler's incremental-inductance rule
// (H. A. Wheeler, "Formulas for the skin effect", Proc. IRE 30, 1942, pp. 412-424) in its
// surface-integral form, alpha = Rs / (2 Zo) * sum of the integrals of (J / I)^2 over all
// conductor surfaces, with J = v sigma of the air-filled problem.
#include "field/solver.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "field/mesh.h"

namespace quarven::field {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEpsilon0 = 8.8541878128e-12;  // F/m (CODATA 2018)
constexpr double kLightSpeed = 299792458.0;     // m/s
constexpr double kFirstAlpha = 0.5;
constexpr int kMaxLevel = 8;

struct LevelResult {
    FieldSolution s;
    double raw_loss = 0.0;  // before extrapolation
    bool ok = false;
};

bool IsConductor(const Panel& p) {
    return p.kind != PanelKind::kInterface;
}

// The integral of the square of the charge density the given air-filled charges induce on the
// ground plane(s), over the plane(s).
double PlaneDensitySquared(const std::vector<Panel>& panels, const Eigen::VectorXd& sigma,
                           const std::vector<int>& index, const Planes& planes) {
    std::vector<Point> at;
    std::vector<double> q;
    for (std::size_t k = 0; k < index.size(); ++k) {
        // Two points per panel, eight on a panel close to a plane for its size.
        const PanelShape& sh = panels[index[k]].shape;
        double gap = sh.mid.y;
        if (planes.kind == GroundPlanes::kTwo) gap = std::min(gap, planes.spacing - sh.mid.y);
        if (gap < 4.0 * sh.length) {
            for (int g = 0; g < 8; ++g) {
                at.push_back(sh.gauss8[g]);
                q.push_back(sh.weight8[g] * sigma[k]);
            }
        } else {
            for (int g = 0; g < 2; ++g) {
                at.push_back(sh.gauss2[g]);
                q.push_back(sh.weight2[g] * sigma[k]);
            }
        }
    }
    if (planes.kind == GroundPlanes::kOne) {
        // Poisson kernels compose: the integral over x of P_a P_b is P_{ya + yb}(xa - xb).
        double sum = 0.0;
        for (std::size_t a = 0; a < at.size(); ++a) {
            for (std::size_t b = 0; b < at.size(); ++b) {
                const double dx = at[a].x - at[b].x;
                const double ys = at[a].y + at[b].y;
                sum += q[a] * q[b] * ys / (kPi * (dx * dx + ys * ys));
            }
        }
        return sum;
    }
    // Two planes: composite Gauss rule over x, with intervals no longer than a quarter of the
    // spacing or half the nearest source's distance to a plane, growing beyond the charges out
    // to 6 spacings, where the square of the density has fallen by exp(-12 pi).
    const double d = planes.spacing;
    double lo = 1e300, hi = -1e300;
    for (Point p : at) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    constexpr std::array<double, 3> node{0.2386191860831969, 0.6612093864662645,
                                         0.9324695142031521};
    constexpr std::array<double, 3> weight{0.4679139345726910, 0.3607615730481386,
                                           0.1713244923791704};
    double sum = 0.0;
    double x = lo - 6.0 * d;
    while (x < hi + 6.0 * d) {
        double nearest = d;
        for (Point p : at)
            if (std::fabs(p.x - x) < d) nearest = std::min({nearest, p.y, d - p.y});
        const double beyond = std::max({lo - x, x - hi, 0.0});
        const double len = std::min(0.25 * d + 0.25 * beyond, 0.5 * nearest + 0.25 * beyond);
        for (int k = 0; k < 3; ++k) {
            for (int s : {-1, 1}) {
                const double xn = x + 0.5 * len * (1.0 + s * node[k]);
                double lower = 0.0, upper = 0.0;
                for (std::size_t a = 0; a < at.size(); ++a) {
                    double l = 0.0, u = 0.0;
                    PlaneDensity(at[a], xn, planes, l, u);
                    lower += q[a] * l;
                    upper += q[a] * u;
                }
                sum += 0.5 * len * weight[k] * (lower * lower + upper * upper);
            }
        }
        x += len;
    }
    return sum;
}

LevelResult SolveLevel(const CrossSection& section, const Geometry& g, double alpha,
                       int max_panels) {
    LevelResult out;
    const std::vector<Panel> panels = MeshAt(g, section, alpha);
    const int n = static_cast<int>(panels.size());
    if (n > max_panels) return out;
    const bool floating = g.planes.kind == GroundPlanes::kNone;
    const int size = n + (floating ? 1 : 0);
    const int nets = static_cast<int>(std::max<std::size_t>(section.potentials.size(), 1));

    Eigen::MatrixXd a(size, size);
    // Normal field of every panel at the strips that sit between two permittivities, for
    // their free charge.
    std::vector<int> strip_rows;
    for (int i = 0; i < n; ++i)
        if (panels[i].kind == PanelKind::kStrip && panels[i].er_plus != panels[i].er_minus)
            strip_rows.push_back(i);
    Eigen::MatrixXd strip_field(strip_rows.size(), n);
    for (int i = 0; i < n; ++i) {
        const Panel& row = panels[i];
        for (int j = 0; j < n; ++j) {
            if (IsConductor(row)) {
                a(i, j) = PanelPotential(panels[j].shape, row.shape.mid, g.planes, i == j);
            } else {
                const Point e = PanelField(panels[j].shape, row.shape.mid, g.planes, i == j);
                a(i, j) = -(e.x * row.shape.normal.x + e.y * row.shape.normal.y);
            }
        }
        if (!IsConductor(row)) {
            // Continuity of the normal flux density: sigma (e1 + e2) / (2 (e1 - e2)) = E_n,
            // with e1 behind the normal and e2 in front of it.
            a(i, i) += (row.er_minus + row.er_plus) / (2.0 * (row.er_minus - row.er_plus));
        }
        if (floating) a(i, n) = IsConductor(row) ? 1.0 : 0.0;
    }
    for (std::size_t r = 0; r < strip_rows.size(); ++r) {
        const Panel& row = panels[strip_rows[r]];
        for (int j = 0; j < n; ++j) {
            const Point e =
                PanelField(panels[j].shape, row.shape.mid, g.planes, strip_rows[r] == j);
            strip_field(r, j) = e.x * row.shape.normal.x + e.y * row.shape.normal.y;
        }
    }
    if (floating) {
        // Without a plane the potential at infinity is free and the total charge is zero.
        for (int j = 0; j < n; ++j)
            a(n, j) = panels[j].shape.length;
        a(n, n) = 0.0;
    }
    Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(size, nets);
    for (int i = 0; i < n; ++i)
        if (IsConductor(panels[i]) && panels[i].net > 0) rhs(i, panels[i].net - 1) = 1.0;

    // With the dielectric.
    const Eigen::MatrixXd x = a.partialPivLu().solve(rhs);
    const Eigen::MatrixXd flux = strip_field * x.topRows(n);
    Eigen::MatrixXd charge = Eigen::MatrixXd::Zero(nets, nets);
    std::size_t strip = 0;
    for (int i = 0; i < n; ++i) {
        const Panel& p = panels[i];
        if (!IsConductor(p)) continue;
        for (int k = 0; k < nets; ++k) {
            double free = p.er_plus * x(i, k);
            if (p.kind == PanelKind::kStrip) {
                free = 0.5 * (p.er_plus + p.er_minus) * x(i, k);
                if (p.er_plus != p.er_minus) free += (p.er_plus - p.er_minus) * flux(strip, k);
            }
            if (p.net > 0) charge(p.net - 1, k) += free * p.shape.length;
        }
        if (p.kind == PanelKind::kStrip && p.er_plus != p.er_minus) ++strip;
    }

    // Air-filled: the conductor rows and columns alone.
    std::vector<int> index;
    for (int i = 0; i < n; ++i)
        if (IsConductor(panels[i])) index.push_back(i);
    const int m = static_cast<int>(index.size());
    const int msize = m + (floating ? 1 : 0);
    Eigen::MatrixXd a0(msize, msize);
    Eigen::MatrixXd rhs0 = Eigen::MatrixXd::Zero(msize, nets);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j)
            a0(i, j) = a(index[i], index[j]);
        if (floating) {
            a0(i, m) = 1.0;
            a0(m, i) = panels[index[i]].shape.length;
        }
        rhs0.row(i) = rhs.row(index[i]);
    }
    if (floating) a0(m, m) = 0.0;
    const Eigen::MatrixXd x0 = a0.partialPivLu().solve(rhs0);
    Eigen::MatrixXd charge0 = Eigen::MatrixXd::Zero(nets, nets);
    for (int i = 0; i < m; ++i) {
        const Panel& p = panels[index[i]];
        if (p.net > 0) charge0.row(p.net - 1) += x0.row(i) * p.shape.length;
    }

    // The excitation.
    Eigen::VectorXd v = Eigen::VectorXd::Ones(nets);
    for (int k = 0; k < nets && k < static_cast<int>(section.potentials.size()); ++k)
        v[k] = section.potentials[k];
    const Eigen::VectorXd q = charge * v;
    const Eigen::VectorXd q0 = charge0 * v;
    const double c = q[0] / v[0];
    const double c0 = q0[0] / v[0];
    FieldSolution& s = out.s;
    s.capacitance_pf_per_m = c * kEpsilon0 * 1e12;
    s.capacitance_air_pf_per_m = c0 * kEpsilon0 * 1e12;
    s.effective_er = c / c0;
    s.zo_ohm = 1.0 / (kLightSpeed * kEpsilon0 * std::sqrt(c * c0));
    s.inductance_nh_per_m = 1e9 / (kLightSpeed * kLightSpeed * kEpsilon0 * c0);
    s.panels = n;
    for (int i = 0; i < nets; ++i) {
        for (int k = 0; k < nets; ++k) {
            s.capacitance_matrix.push_back(charge(i, k) * kEpsilon0 * 1e12);
            s.capacitance_matrix_air.push_back(charge0(i, k) * kEpsilon0 * 1e12);
        }
    }
    // Loss: Wheeler's rule with the air-filled current, J / I = sigma0 / q0 of net 1, power
    // (1/2) sum V_i I_i, so alpha = Rs int sigma0^2 / (2 Zo q0_1 (V . q0) / V_1).
    s.has_loss = std::none_of(panels.begin(), panels.end(),
                              [](const Panel& p) { return p.kind == PanelKind::kStrip; });
    if (s.has_loss) {
        const Eigen::VectorXd sigma0 = x0.topRows(m) * v;
        double integral = 0.0;
        for (int i = 0; i < m; ++i)
            integral += sigma0[i] * sigma0[i] * panels[index[i]].shape.length;
        if (!floating) integral += PlaneDensitySquared(panels, sigma0, index, g.planes);
        const double power = v.dot(q0) / v[0];
        // Lengths are in mm: the integral over the charge squared is per mm.
        s.loss_np_per_m_per_ohm = 1000.0 * integral / (2.0 * s.zo_ohm * q0[0] * power);
    }
    out.raw_loss = s.loss_np_per_m_per_ohm;
    out.ok = std::isfinite(s.zo_ohm) && s.zo_ohm > 0.0 && std::isfinite(s.effective_er);
    return out;
}

double RelativeChange(double now, double before) {
    return 100.0 * std::fabs(now - before) / std::fabs(now);
}

}  // namespace

FieldResult Solve(const CrossSection& section, const SolveOptions& options) {
    FieldResult result;
    result.error = CheckCrossSection(section);
    if (!result.error.empty()) return result;
    const Geometry g = BuildGeometry(section);
    LevelResult previous;
    for (int level = 0; level <= kMaxLevel; ++level) {
        const double alpha = kFirstAlpha / std::pow(2.0, level);
        LevelResult now = SolveLevel(section, g, alpha, options.max_panels);
        if (!now.ok) break;
        now.s.level = level;
        if (previous.ok) {
            now.s.error_estimate_percent =
                std::max(RelativeChange(now.s.zo_ohm, previous.s.zo_ohm),
                         RelativeChange(now.s.effective_er, previous.s.effective_er));
            if (now.s.has_loss) {
                // The loss integral converges to first order in the panel size (the square of
                // the corner singularities' density): Richardson's extrapolation of the last
                // two, with the change between them as the estimate of the error.
                const double fine = now.raw_loss;
                const double coarse = previous.raw_loss;
                now.s.loss_np_per_m_per_ohm = 2.0 * fine - coarse;
                now.s.loss_error_estimate_percent = RelativeChange(fine, coarse);
            }
            now.s.converged = now.s.error_estimate_percent < options.tolerance_percent;
        }
        const bool done = options.fixed_level >= 0 ? level == options.fixed_level : now.s.converged;
        previous = now;
        if (done) break;
    }
    if (!previous.ok) {
        result.error =
            "the cross-section needs more than " + std::to_string(options.max_panels) + " panels";
        return result;
    }
    result.ok = true;
    result.solution = previous.s;
    return result;
}

}  // namespace quarven::field
