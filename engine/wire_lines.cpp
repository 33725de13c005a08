// Open lines of round wires: the balanced pair, one wire over a ground plane (wire line One)
// and one wire midway between two planes (wire line Two). A is the wire diameter on all three.
#include <cmath>

#include "engine/line_steps.h"

namespace quarven {

void WireLineStep(Engine& e, bool design) {
    const LineType type = e.edit.line_type;
    WorkingValues& w = e.work;
    float& zo = Input(e.parameters, type, row::kZo);
    // Analysis reads the slots, after the first limit run has clamped them.
    const Real a = Input(e.parameters, type, row::kDimensionA);
    const Real b = Input(e.parameters, type, row::kDimensionB);

    if (design && type != LineType::kBalanced)
        w.exp_ratio = Store(std::exp(static_cast<Real>(zo) / w.zo_scale));

    switch (type) {
        case LineType::kBalanced:
            // Two parallel wires, exact: Zo = 120 / sqrt(Er) acosh(D / d).
            if (design) {
                w.dim_ratio = Cosh(Store(zo / (2.0L * w.zo_scale)));
            } else {
                zo = Store(2.0L * w.zo_scale * Acosh(Store(b / a)));
            }
            break;
        case LineType::kWireOne:
            // Thin wire at height h over a plane: Zo = 60 / sqrt(Er) ln(4 h / d).
            if (design) {
                w.dim_ratio = Store(w.exp_ratio / 4.0L);
            } else {
                zo = Store(w.zo_scale * std::log(4.0L * b / a));
            }
            break;
        default:
            // Round wire midway between planes 2h apart: Zo = 60 / sqrt(Er) ln(8 h / (pi d)).
            if (design) {
                w.dim_ratio = Store(w.exp_ratio * kPi / 8.0L);
            } else {
                zo = Store(w.zo_scale * std::log(8.0L * b / (a * kPi)));
            }
            break;
    }
}

}  // namespace quarven
