// Stripline: a flat track of width W and thickness t midway between two ground
// planes b apart in one dielectric. Wheeler's finite-thickness formula, Cohn's thick-strip
// formula from t/b = 0.38, and Wheeler's incremental-inductance conductor loss.
#include <array>
#include <cmath>

#include "engine/line_steps.h"

namespace quarven {

namespace {

// Everything of Wheeler's and Cohn's formulas that depends on b and t alone, formed once for
// a recalculation: the design loop changes only the width.
struct Geometry {
    Real b;
    Real t;
    float x;             // t/b, held as a single
    Real m;              // exponent of the fringing term
    Real thin_squared;   // (x / (2 - x))^2
    Real fringe_scale;   // 0.0796 x
    Real fringe_offset;  // 1.1 x
    Real dw_scale;       // x / (pi (1 - x))
    Real b_minus_t;
    Real b_s;           // b (1 - t/b), Cohn
    Real c_over_pi;     // Cohn's fringing capacitance / pi
    Real a2_thickness;  // (3x / (2 - x) + ln(x / (2 - x))) / pi
};

Geometry StriplineGeometry(const Engine& e) {
    Geometry g{};
    g.b = Input(e.parameters, LineType::kStripline, row::kDimensionB);
    g.t = Input(e.parameters, LineType::kStripline, row::kThickness);
    // Wheeler (1978): the finite thickness widens the track by dW. Only x = t/b is held as a
    // single; every other intermediate stays in extended precision.
    g.x = Store(g.t / g.b);
    const Real xr = g.x;
    g.m = 2.0L / (1.0L + 2.0L * xr / (3.0L * (1.0L - xr)));
    const Real thin_term = xr / (2.0L - xr);
    g.thin_squared = thin_term * thin_term;
    g.fringe_scale = 0.0796L * xr;
    g.fringe_offset = 1.1L * xr;
    g.dw_scale = xr / (kPi * (1.0L - xr));
    g.b_minus_t = g.b - g.t;
    if (g.x >= 0.38f) {
        // Cohn (1955), thick strip: the fringing capacitance
        // C = (2/s) ln(1/s + 1) - (1/s - 1) ln(1/s^2 - 1), s = 1 - t/b.
        const Real s = 1.0L - g.t / g.b;
        g.b_s = g.b * s;
        const Real c = (2.0L / s) * std::log(1.0L / s + 1.0L) -
                       (1.0L / s - 1.0L) * std::log(1.0L / (s * s) - 1.0L);
        g.c_over_pi = c / kPi;
    }
    g.a2_thickness =
        (3.0L * xr / (2.0L - xr) + std::log(static_cast<Real>(g.x) / (2.0L - xr))) / kPi;
    return g;
}

// The quantities of one width that the impedance and the loss share.
struct Width {
    Real width;
    Real q;  // (b - t) / W'
    Real p;  // 8q / pi
    Real l;  // ln(E) / pi
    float zo;
};

Width StriplineWidth(const Geometry& g, float width_mm, float root_er) {
    Width r{};
    r.width = width_mm;
    const Real fringe_term = g.fringe_scale / (r.width / g.b + g.fringe_offset);
    const Real fringe_power = std::exp(g.m * std::log(fringe_term));
    const Real dw_over_bt = g.dw_scale * (1.0L - 0.5L * std::log(g.thin_squared + fringe_power));
    const Real w_eff_over_bt = r.width / g.b_minus_t + dw_over_bt;
    r.q = 1.0L / w_eff_over_bt;

    r.p = 8.0L * r.q / kPi;
    const Real e_arg = 1.0L + (4.0L * r.q / kPi) * (r.p + std::sqrt(r.p * r.p + 6.27L));
    r.l = std::log(e_arg) / kPi;
    // 94.24778 is 30 pi held as a single: Zo = 30 ln(E) / sqrt(Er).
    if (g.x >= 0.38f) {
        // Cohn: Zo = 30 pi / (W / (b - t) + C / pi) / sqrt(Er).
        r.zo = Store(static_cast<Real>(94.24778f) / (r.width / g.b_s + g.c_over_pi) / root_er);
    } else {
        r.zo = Store(static_cast<Real>(94.24778f) * r.l / root_er);
    }
    return r;
}

// Conductor loss by Wheeler's incremental inductance rule, in nepers per mm, with the Zo
// of the width. E is formed again as exp(pi L).
float StriplineLoss(const Geometry& g, const Width& r, float surface_resistance) {
    const Real pi_over_8q = kPi / (8.0L * r.q);
    const Real s_factor = std::sqrt(1.0L + 6.27L * pi_over_8q * pi_over_8q);
    const Real w_eff = g.b_minus_t / r.q;
    const Real e_val = std::exp(kPi * r.l);
    const Real a1 = 30.0L *
                    (3.135L / s_factor - (1.0L + s_factor - 0.303L / s_factor) * r.p * r.p) /
                    (e_val * w_eff);
    const Real a2 = 1.0L + 2.0L / r.q - g.a2_thickness;
    return Store(-static_cast<Real>(surface_resistance) * a1 * a2 / (kFreeSpaceImpedance * r.zo));
}

// A Zo limit: the impedance of a limit width, remembered with the b, t and sqrt(Er) it was
// formed with. The loss it would leave is overwritten by the step's own evaluation.
float LimitZo(Engine& e, const Geometry& g, int memo, float width_mm) {
    const std::array<float, 4> key{width_mm, static_cast<float>(g.b), static_cast<float>(g.t),
                                   e.work.root_er};
    ZoLimitMemo& m = e.zo_limit_memo[static_cast<std::size_t>(memo)];
    if (!Remembered(m, key)) Remember(m, key, StriplineWidth(g, width_mm, e.work.root_er).zo);
    return m.zo;
}

}  // namespace

float StriplineZo(Engine& e, float width_mm) {
    const Geometry g = StriplineGeometry(e);
    const Width r = StriplineWidth(g, width_mm, e.work.root_er);
    e.work.conductor_loss = StriplineLoss(g, r, e.work.surface_resistance);
    return r.zo;
}

void StriplineStep(Engine& e, bool design) {
    WorkingValues& w = e.work;
    ParameterTable& p = e.parameters;
    e.electrical_data[StriplineResult::kSkinDepthUm] =
        Store(static_cast<Real>(w.skin_depth) * 1000.0L);
    const Geometry g = StriplineGeometry(e);

    // A wider track gives the lower impedance.
    Upper(e, row::kZo) = LimitZo(e, g, kStriplineUpperZo, Lower(e, row::kDimensionA));
    Lower(e, row::kZo) = LimitZo(e, g, kStriplineLowerZo, Upper(e, row::kDimensionA));

    float& width = Input(p, LineType::kStripline, row::kDimensionA);
    const float b = Input(p, LineType::kStripline, row::kDimensionB);
    if (design && !e.edit.metal_changed) {
        HoldZoWithinShownLimits(e);
        // Fixed-point iteration W := W Z(W) / Zo, starting from a track as wide as b.
        const float zo = Input(p, LineType::kStripline, row::kZo);
        float trial = b;
        int rounds = 0;
        while (true) {
            const Width r = StriplineWidth(g, trial, w.root_er);
            // r stays in extended precision; the width is a single, the argument of the next
            // round and the value stored.
            const Real ratio = static_cast<Real>(zo) / r.zo;
            trial = Store(trial / ratio);
            ++rounds;
            if (ZoConvergence(ratio) || rounds >= kMaxDesignRounds) {
                // The loss left is that of the width evaluated in this last pass.
                w.conductor_loss = StriplineLoss(g, r, w.surface_resistance);
                break;
            }
        }
        w.design_rounds = rounds;
        width = trial;
        e.solved_row = row::kDimensionA;
    } else {
        const Width r = StriplineWidth(g, width, w.root_er);
        w.conductor_loss = StriplineLoss(g, r, w.surface_resistance);
        Input(p, LineType::kStripline, row::kZo) = r.zo;
    }

    // Cut-off of the first higher (TE) mode, GHz.
    e.electrical_data[StriplineResult::kCutOffGhz] =
        Store(150.0L / (static_cast<Real>(b) * w.root_er) * 1.0L /
              (static_cast<Real>(width) / b + 0.7854L));
}

}  // namespace quarven
