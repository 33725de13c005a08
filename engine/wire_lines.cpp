// Open lines of round wires: the balanced pair, one wire over a ground plane (wire line One)
// and one wire midway between two planes (wire line Two). A is the wire diameter on all three.
#include <cmath>
#include <type_traits>

#include "engine/line_steps.h"

namespace quarven {

void WireLineStep(Engine& e, bool design) {
    const LineType type = e.edit.line_type;
    WorkingValues& w = e.work;
    float& zo = Input(e.parameters, type, row::kZo);
    // Analysis reads the slots, after the first limit run has clamped them.
    const float a = Input(e.parameters, type, row::kDimensionA);
    const float b = Input(e.parameters, type, row::kDimensionB);

    if (design && type != LineType::kBalanced) w.exp_ratio = ExpRatio(e, zo);

    switch (type) {
        case LineType::kBalanced:
            // Two parallel wires, exact: Zo = 120 / sqrt(Er) acosh(D / d).
            if (design) {
                const float x = Store(zo / (2.0L * w.zo_scale));
                w.dim_ratio = Evaluate(e.evaluations, [&](auto& ev) { return Cosh(ev, x); });
            } else {
                const float ratio = Store(static_cast<Real>(b) / a);
                const float g = Evaluate(e.evaluations, [&](auto& ev) { return Acosh(ev, ratio); });
                zo = Store(2.0L * w.zo_scale * g);
            }
            break;
        case LineType::kWireOne:
            // Thin wire at height h over a plane: Zo = 60 / sqrt(Er) ln(4 h / d).
            if (design) {
                w.dim_ratio = Store(w.exp_ratio / 4.0L);
            } else {
                zo = Evaluate(e.evaluations, [&](auto& ev) {
                    using R = typename std::remove_reference_t<decltype(ev)>::Real;
                    return ev.Store(R(w.zo_scale) * Log(4.0L * R(b) / R(a)));
                });
            }
            break;
        default:
            // Round wire midway between planes 2h apart: Zo = 60 / sqrt(Er) ln(8 h / (pi d)).
            if (design) {
                w.dim_ratio = Store(w.exp_ratio * kPi / 8.0L);
            } else {
                zo = Evaluate(e.evaluations, [&](auto& ev) {
                    using R = typename std::remove_reference_t<decltype(ev)>::Real;
                    return ev.Store(R(w.zo_scale) * Log(8.0L * R(b) / (R(a) * kPi)));
                });
            }
            break;
    }
}

}  // namespace quarven
