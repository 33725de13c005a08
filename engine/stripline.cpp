// Stripline: a flat track of width W and thickness t midway between two ground
// planes b apart in one dielectric. Wheeler's finite-thickness formula, Cohn's thick-strip
// formula from t/b = 0.38, and Wheeler's incremental-inductance conductor loss.
#include <array>
#include <cmath>
#include <type_traits>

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

// The geometry of the present b and t, formed once per change of either.
template <class Ev>
const StriplineGeometry<typename Ev::Real>& Geometry(Engine& e, Ev& ev) {
    const std::array<float, 2> key{Input(e.parameters, LineType::kStripline, row::kDimensionB),
                                   Input(e.parameters, LineType::kStripline, row::kThickness)};
    return TermsFor(e.stripline_terms, key, ev, [&](auto& in) { return FormGeometry(in, key); });
}

template <class R>
StriplineWidthTerms<R> FormWidth(const StriplineGeometry<R>& g, float width_mm) {
    StriplineWidthTerms<R> r{};
    r.width = width_mm;
    const R fringe_term = g.fringe_scale / (r.width / g.b + g.fringe_offset);
    const R fringe_power = Exp(g.m * Log(fringe_term));
    const R dw_over_bt = g.dw_scale * (1.0L - 0.5L * Log(g.thin_squared + fringe_power));
    const R w_eff_over_bt = r.width / g.b_minus_t + dw_over_bt;
    r.q = 1.0L / w_eff_over_bt;

    r.p = 8.0L * r.q / kPi;
    r.e_arg = 1.0L + (4.0L * r.q / kPi) * (r.p + Sqrt(r.p * r.p + 6.27L));
    r.l = Log(r.e_arg) / kPi;
    // 94.24778 is 30 pi held as a single: Zo = 30 ln(E) / sqrt(Er); Cohn's thick strip has
    // Zo = 30 pi / (W / (b - t) + C / pi) / sqrt(Er).
    r.zo_er = g.x >= 0.38f ? R(94.24778f) / (r.width / g.b_s + g.c_over_pi) : R(94.24778f) * r.l;
    return r;
}

// The terms of one width, formed once per change of the width, b or t. Each slot of
// Engine::stripline_widths holds the width of one role: a limit width, or the result's.
template <class Ev>
const StriplineWidthTerms<typename Ev::Real>& WidthTerms(Engine& e, Ev& ev, int slot,
                                                         float width_mm) {
    const std::array<float, 3> key{width_mm,
                                   Input(e.parameters, LineType::kStripline, row::kDimensionB),
                                   Input(e.parameters, LineType::kStripline, row::kThickness)};
    return TermsFor(e.stripline_widths[static_cast<std::size_t>(slot)], key, ev,
                    [&](auto& in) { return FormWidth(Geometry(e, in), width_mm); });
}

template <class Ev, class R>
float WidthZo(Ev& ev, const StriplineWidthTerms<R>& r, float root_er) {
    return ev.Store(r.zo_er / R(root_er));
}

// E once more for the loss. Long double forms it again as exp(pi L), as it always has; the
// exact value of that expression is E itself, so the double evaluation takes E with its
// bound. (exp(pi L) in long double lies within 2^-58 E of E for the E of these lines, below
// ln E = 20: inside the margin of the rounding test.)
inline long double LossE(const StriplineWidthTerms<long double>& r) {
    return std::exp(kPi * r.l);
}
inline Bounded LossE(const StriplineWidthTerms<Bounded>& r) {
    return r.e_arg;
}

// Conductor loss by Wheeler's incremental inductance rule, in nepers per mm, with the Zo
// of the width.
template <class Ev, class R>
float StriplineLoss(Ev& ev, const StriplineGeometry<R>& g, const StriplineWidthTerms<R>& r,
                    float zo, float surface_resistance) {
    const R pi_over_8q = kPi / (8.0L * r.q);
    const R s_factor = Sqrt(1.0L + 6.27L * pi_over_8q * pi_over_8q);
    const R w_eff = g.b_minus_t / r.q;
    const R e_val = LossE(r);
    const R a1 = 30.0L * (3.135L / s_factor - (1.0L + s_factor - 0.303L / s_factor) * r.p * r.p) /
                 (e_val * w_eff);
    const R a2 = 1.0L + 2.0L / r.q - g.a2_thickness;
    return ev.Store(-R(surface_resistance) * a1 * a2 / (kFreeSpaceImpedance * R(zo)));
}

// The slot of Engine::stripline_widths after the two limit widths: the result's width.
inline constexpr int kResultWidth = 2;

struct ZoAndLoss {
    float zo;
    float conductor_loss;
};

// The impedance and the loss of the width of the result.
ZoAndLoss ResultZoAndLoss(Engine& e, float width_mm) {
    return Evaluate(e.evaluations, [&](auto& ev) {
        const auto& r = WidthTerms(e, ev, kResultWidth, width_mm);
        const float zo = WidthZo(ev, r, e.work.root_er);
        return ZoAndLoss{zo, StriplineLoss(ev, Geometry(e, ev), r, zo, e.work.surface_resistance)};
    });
}

// The impedance of a trial width of the design loop, formed afresh.
float TrialZo(Engine& e, float width_mm) {
    return Evaluate(e.evaluations, [&](auto& ev) {
        return WidthZo(ev, FormWidth(Geometry(e, ev), width_mm), e.work.root_er);
    });
}

// A Zo limit: the impedance of a limit width, remembered with the b, t and sqrt(Er) it was
// formed with.
float LimitZo(Engine& e, int memo, float width_mm) {
    const std::array<float, 4> key{
        width_mm, Input(e.parameters, LineType::kStripline, row::kDimensionB),
        Input(e.parameters, LineType::kStripline, row::kThickness), e.work.root_er};
    ZoLimitMemo& m = e.zo_limit_memo[static_cast<std::size_t>(memo)];
    if (!Remembered(m, key)) {
        Remember(m, key, Evaluate(e.evaluations, [&](auto& ev) {
                     return WidthZo(ev, WidthTerms(e, ev, memo, width_mm), e.work.root_er);
                 }));
    }
    return m.zo;
}

}  // namespace

void StriplineStep(Engine& e, bool design) {
    WorkingValues& w = e.work;
    ParameterTable& p = e.parameters;
    e.electrical_data[StriplineResult::kSkinDepthUm] =
        Store(static_cast<Real>(w.skin_depth) * 1000.0L);

    // A wider track gives the lower impedance.
    Upper(e, row::kZo) = LimitZo(e, kStriplineUpperZo, Lower(e, row::kDimensionA));
    Lower(e, row::kZo) = LimitZo(e, kStriplineLowerZo, Upper(e, row::kDimensionA));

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
            const float achieved = TrialZo(e, evaluated);
            // The ratio stays in extended precision; the width is a single, the argument of
            // the next round and the value stored.
            const Real ratio = static_cast<Real>(zo) / achieved;
            trial = Store(trial / ratio);
            ++rounds;
            if (ZoConvergence(ratio) || rounds >= kMaxDesignRounds) {
                // The loss left is that of the width evaluated in this last pass.
                w.conductor_loss = ResultZoAndLoss(e, evaluated).conductor_loss;
                break;
            }
        }
        w.design_rounds = rounds;
        width = trial;
        e.solved_row = row::kDimensionA;
    } else {
        const ZoAndLoss r = ResultZoAndLoss(e, width);
        w.conductor_loss = r.conductor_loss;
        Input(p, LineType::kStripline, row::kZo) = r.zo;
    }

    // Cut-off of the first higher (TE) mode, GHz.
    e.electrical_data[StriplineResult::kCutOffGhz] =
        Store(150.0L / (static_cast<Real>(b) * w.root_er) * 1.0L /
              (static_cast<Real>(width) / b + 0.7854L));
}

}  // namespace quarven
