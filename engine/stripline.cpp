// Stripline (type 6): a flat track of width W and thickness t midway between two ground
// planes b apart in one dielectric. Wheeler's finite-thickness formula, Cohn's thick-strip
// formula from t/b = 0.38, and Wheeler's incremental-inductance conductor loss.
#include <cmath>

#include "line_steps.h"

namespace quarven {

float StriplineZo(Engine& e, float width_mm) {
    WorkingValues& w = e.work;
    const Real b = Input(e.parameters, kStripline, 23);
    const Real t = Input(e.parameters, kStripline, 24);
    const Real width = width_mm;

    // Wheeler (1978): the finite thickness widens the track by dW.
    const float x = Store(t / b);
    const float m = Store(2.0L / (1.0L + 2.0L * x / (3.0L * (1.0L - x))));
    const Real thin_term = x / (2.0L - x);
    const Real fringe_term = 0.0796L * x / (width / b + 1.1L * x);
    const Real fringe_power = std::exp(m * std::log(fringe_term));
    const float dw_over_bt = Store(x / (kPi * (1.0L - x)) *
                                   (1.0L - 0.5L * std::log(thin_term * thin_term + fringe_power)));
    const float w_eff_over_bt = Store(width / (b - t) + dw_over_bt);
    const float q = Store(1.0L / w_eff_over_bt);  // (b - t) / W'

    const float p = Store(8.0L * q / kPi);
    const float e_arg =
        Store(1.0L + (4.0L * q / kPi) * (p + std::sqrt(static_cast<Real>(p) * p + 6.27L)));
    const float l = Store(std::log(static_cast<Real>(e_arg)) / kPi);
    // 94.24778 is 30 pi held as a single: Zo = 30 ln(E) / sqrt(Er).
    float zo = Store(static_cast<Real>(94.24778f) * l / w.root_er);

    if (x >= 0.38f) {
        // Cohn (1955), thick strip: Zo = 30 pi / (W / (b - t) + C / pi) / sqrt(Er), with the
        // fringing capacitance C = (2/s) ln(1/s + 1) - (1/s - 1) ln(1/s^2 - 1), s = 1 - t/b.
        const Real s = 1.0L - t / b;
        const Real c = (2.0L / s) * std::log(1.0L / s + 1.0L) -
                       (1.0L / s - 1.0L) * std::log(1.0L / (s * s) - 1.0L);
        zo = Store(static_cast<Real>(94.24778f) / (width / (b * s) + c / kPi) / w.root_er);
    }

    // Conductor loss by Wheeler's incremental inductance rule, in nepers per mm.
    const Real pi_over_8q = kPi / (8.0L * q);
    const float s_factor = Store(std::sqrt(1.0L + 6.27L * pi_over_8q * pi_over_8q));
    const Real w_eff = (b - t) / q;
    const Real e_val = std::exp(kPi * l);
    const Real p2 = static_cast<Real>(p) * p;
    const float a1 = Store(
        30.0L * (3.135L / s_factor - (1.0L + s_factor - 0.303L / s_factor) * p2) / (e_val * w_eff));
    const float a2 =
        Store(1.0L + 2.0L / q -
              (3.0L * x / (2.0L - x) + std::log(static_cast<Real>(x) / (2.0L - x))) / kPi);
    w.conductor_loss = Store(-static_cast<Real>(w.surface_resistance) * a1 * static_cast<Real>(a2) /
                             (kFreeSpaceImpedance * zo));
    return zo;
}

void StriplineStep(Engine& e, bool design) {
    WorkingValues& w = e.work;
    ParameterTable& p = e.parameters;
    e.electrical_data[24] = Store(static_cast<Real>(w.skin_depth) * 1000.0L);

    // A wider track gives the lower impedance.
    e.limits.upper[21] = StriplineZo(e, e.limits.lower[22]);
    e.limits.lower[21] = StriplineZo(e, e.limits.upper[22]);

    float& width = Input(p, kStripline, 22);
    const float b = Input(p, kStripline, 23);
    if (design && !e.edit.metal_changed) {
        HoldZoWithinShownLimits(e);
        // Fixed-point iteration W := W Z(W) / Zo, starting from a track as wide as b.
        const float zo = Input(p, kStripline, 21);
        float trial = b;
        int rounds = 0;
        while (true) {
            const float z = StriplineZo(e, trial);
            const float r = Store(static_cast<Real>(zo) / z);
            trial = Store(trial / static_cast<Real>(r));
            ++rounds;
            if (ZoConvergence(r) || rounds >= kMaxDesignRounds) break;
        }
        w.design_rounds = rounds;
        width = trial;
        e.computed_row = 1;
    } else {
        Input(p, kStripline, 21) = StriplineZo(e, width);
    }

    // Cut-off of the first higher (TE) mode, GHz.
    e.electrical_data[23] = Store(150.0L / (static_cast<Real>(b) * w.root_er) * 1.0L /
                                  (static_cast<Real>(width) / b + 0.7854L));
}

}  // namespace quarven
