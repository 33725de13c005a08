// Stripline: a flat track of width W and thickness t midway between two ground
// planes b apart in one dielectric. Wheeler's finite-thickness formula, Cohn's thick-strip
// formula from t/b = 0.38, and Wheeler's incremental-inductance conductor loss.
#include <array>
#include <cmath>

#include "engine/line_steps.h"

namespace quarven {

namespace {

// Wheeler (1978): the finite thickness widens the track by dW. Only x = t/b is held as a
// single; every other intermediate stays in extended precision.
template <class Ev>
StriplineGeometry<typename Ev::Real> FormGeometry(Ev& ev, const std::array<float, 2>& key) {
    using R = typename Ev::Real;
    StriplineGeometry<R> g{};
    g.b = key[0];
    g.t = key[1];
    g.x = ev.Store(g.t / g.b);
    const R xr = g.x;
    g.m = 2.0L / (1.0L + 2.0L * xr / (3.0L * (1.0L - xr)));
    const R thin_term = xr / (2.0L - xr);
    g.thin_squared = thin_term * thin_term;
    g.fringe_scale = 0.0796L * xr;
    g.fringe_offset = 1.1L * xr;
    g.dw_scale = xr / (kPi * (1.0L - xr));
    g.b_minus_t = g.b - g.t;
    if (g.x >= 0.38f) {
        // Cohn (1955), thick strip: the fringing capacitance
        // C = (2/s) ln(1/s + 1) - (1/s - 1) ln(1/s^2 - 1), s = 1 - t/b.
        const R s = 1.0L - g.t / g.b;
        g.b_s = g.b * s;
        const R c =
            (2.0L / s) * Log(1.0L / s + 1.0L) - (1.0L / s - 1.0L) * Log(1.0L / (s * s) - 1.0L);
        g.c_over_pi = c / kPi;
    }
    g.a2_thickness = (3.0L * xr / (2.0L - xr) + Log(R(g.x) / (2.0L - xr))) / kPi;
    return g;
}

// The geometry of the present b and t, formed in double once per change of either, and in
// long double the first time a fallback asks for it.
TermsMemo<StriplineGeometry, 2>& GeometryMemo(Engine& e) {
    const std::array<float, 2> key{Input(e.parameters, LineType::kStripline, row::kDimensionB),
                                   Input(e.parameters, LineType::kStripline, row::kThickness)};
    TermsMemo<StriplineGeometry, 2>& m = e.stripline_terms;
    if (!Holds(m, key)) {
        DoubleEvaluation ev;
        m.in_double = FormGeometry(ev, key);
        m.key = key;
        m.valid = true;
        m.double_unsure = ev.unsure;
        m.has_long_double = false;
    }
    return m;
}

const StriplineGeometry<Bounded>& Geometry(Engine& e, DoubleEvaluation& ev) {
    const TermsMemo<StriplineGeometry, 2>& m = GeometryMemo(e);
    if (m.double_unsure) ev.unsure = true;
    return m.in_double;
}

const StriplineGeometry<long double>& Geometry(Engine& e, LongDoubleEvaluation& ev) {
    TermsMemo<StriplineGeometry, 2>& m = GeometryMemo(e);
    if (!m.has_long_double) {
        m.in_long_double = FormGeometry(ev, m.key);
        m.has_long_double = true;
    }
    return m.in_long_double;
}

// The quantities of one width that the impedance and the loss share.
template <class R>
struct Width {
    R width;
    R q;      // (b - t) / W'
    R p;      // 8q / pi
    R e_arg;  // E = 1 + (4q / pi) (p + sqrt(p^2 + 6.27))
    R l;      // ln(E) / pi
    float zo;
};

template <class Ev, class R>
Width<R> StriplineWidth(Ev& ev, const StriplineGeometry<R>& g, float width_mm, float root_er) {
    Width<R> r{};
    r.width = width_mm;
    const R fringe_term = g.fringe_scale / (r.width / g.b + g.fringe_offset);
    const R fringe_power = Exp(g.m * Log(fringe_term));
    const R dw_over_bt = g.dw_scale * (1.0L - 0.5L * Log(g.thin_squared + fringe_power));
    const R w_eff_over_bt = r.width / g.b_minus_t + dw_over_bt;
    r.q = 1.0L / w_eff_over_bt;

    r.p = 8.0L * r.q / kPi;
    r.e_arg = 1.0L + (4.0L * r.q / kPi) * (r.p + Sqrt(r.p * r.p + 6.27L));
    r.l = Log(r.e_arg) / kPi;
    // 94.24778 is 30 pi held as a single: Zo = 30 ln(E) / sqrt(Er).
    if (g.x >= 0.38f) {
        // Cohn: Zo = 30 pi / (W / (b - t) + C / pi) / sqrt(Er).
        r.zo = ev.Store(R(94.24778f) / (r.width / g.b_s + g.c_over_pi) / R(root_er));
    } else {
        r.zo = ev.Store(R(94.24778f) * r.l / R(root_er));
    }
    return r;
}

// E once more for the loss. Long double forms it again as exp(pi L), as it always has; the
// exact value of that expression is E itself, so the double evaluation takes E with its
// bound. (exp(pi L) in long double lies within 2^-58 E of E for the E of these lines, below
// ln E = 20: inside the margin of the rounding test.)
inline long double LossE(const Width<long double>& r) {
    return std::exp(kPi * r.l);
}
inline Bounded LossE(const Width<Bounded>& r) {
    return r.e_arg;
}

// Conductor loss by Wheeler's incremental inductance rule, in nepers per mm, with the Zo
// of the width.
template <class Ev, class R>
float StriplineLoss(Ev& ev, const StriplineGeometry<R>& g, const Width<R>& r,
                    float surface_resistance) {
    const R pi_over_8q = kPi / (8.0L * r.q);
    const R s_factor = Sqrt(1.0L + 6.27L * pi_over_8q * pi_over_8q);
    const R w_eff = g.b_minus_t / r.q;
    const R e_val = LossE(r);
    const R a1 = 30.0L * (3.135L / s_factor - (1.0L + s_factor - 0.303L / s_factor) * r.p * r.p) /
                 (e_val * w_eff);
    const R a2 = 1.0L + 2.0L / r.q - g.a2_thickness;
    return ev.Store(-R(surface_resistance) * a1 * a2 / (kFreeSpaceImpedance * R(r.zo)));
}

struct ZoAndLoss {
    float zo;
    float conductor_loss;
};

// The impedance and the loss of one width.
ZoAndLoss WidthZoAndLoss(Engine& e, float width_mm) {
    return Evaluate(e.evaluations, [&](auto& ev) {
        const auto& g = Geometry(e, ev);
        const auto r = StriplineWidth(ev, g, width_mm, e.work.root_er);
        return ZoAndLoss{r.zo, StriplineLoss(ev, g, r, e.work.surface_resistance)};
    });
}

float WidthZo(Engine& e, float width_mm) {
    return Evaluate(e.evaluations, [&](auto& ev) {
        return StriplineWidth(ev, Geometry(e, ev), width_mm, e.work.root_er).zo;
    });
}

// A Zo limit: the impedance of a limit width, remembered with the b, t and sqrt(Er) it was
// formed with.
float LimitZo(Engine& e, int memo, float width_mm) {
    const std::array<float, 4> key{
        width_mm, Input(e.parameters, LineType::kStripline, row::kDimensionB),
        Input(e.parameters, LineType::kStripline, row::kThickness), e.work.root_er};
    ZoLimitMemo& m = e.zo_limit_memo[static_cast<std::size_t>(memo)];
    if (!Remembered(m, key)) Remember(m, key, WidthZo(e, width_mm));
    return m.zo;
}

}  // namespace

void StriplineStep(Engine& e, bool design) {
    WorkingValues& w = e.work;
    ParameterTable& p = e.parameters;
    e.electrical_data[24] = Store(static_cast<Real>(w.skin_depth) * 1000.0L);

    // A wider track gives the lower impedance.
    e.limits.upper[row::kZo] = LimitZo(e, kStriplineUpperZo, e.limits.lower[row::kDimensionA]);
    e.limits.lower[row::kZo] = LimitZo(e, kStriplineLowerZo, e.limits.upper[row::kDimensionA]);

    float& width = Input(p, LineType::kStripline, row::kDimensionA);
    const float b = Input(p, LineType::kStripline, row::kDimensionB);
    if (design && !e.edit.metal_changed) {
        HoldZoWithinShownLimits(e);
        // Fixed-point iteration W := W Z(W) / Zo, starting from a track as wide as b.
        const float zo = Input(p, LineType::kStripline, row::kZo);
        float trial = b;
        int rounds = 0;
        while (true) {
            const float evaluated = trial;
            const float achieved = WidthZo(e, evaluated);
            // The ratio stays in extended precision; the width is a single, the argument of
            // the next round and the value stored.
            const Real ratio = static_cast<Real>(zo) / achieved;
            trial = Store(trial / ratio);
            ++rounds;
            if (ZoConvergence(ratio) || rounds >= kMaxDesignRounds) {
                // The loss left is that of the width evaluated in this last pass.
                w.conductor_loss = WidthZoAndLoss(e, evaluated).conductor_loss;
                break;
            }
        }
        w.design_rounds = rounds;
        width = trial;
        e.computed_row = 1;
    } else {
        const ZoAndLoss r = WidthZoAndLoss(e, width);
        w.conductor_loss = r.conductor_loss;
        Input(p, LineType::kStripline, row::kZo) = r.zo;
    }

    // Cut-off of the first higher (TE) mode, GHz.
    e.electrical_data[23] = Store(150.0L / (static_cast<Real>(b) * w.root_er) * 1.0L /
                                  (static_cast<Real>(width) / b + 0.7854L));
}

}  // namespace quarven
