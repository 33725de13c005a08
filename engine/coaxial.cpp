// Lines with a closed outer conductor around a round inner one: coaxial, square coaxial and
// trough (IsCoaxialFamily). Analysis gives Zo from A and B; synthesis gives the ratio B/A.
#include <cmath>

#include "engine/line_steps.h"

namespace quarven {

// Square coaxial line, round inner conductor of diameter A in a square of inside width B:
// the series 60 ln x + 6.48 - 2.34 (1+b)/(1-b) - 0.48 (1+d)/(1-d) - 0.12 (1+e)/(1-e)
// with b, d, e = 0.405 x^-4, 0.163 x^-8, 0.067 x^-12 (x = B/A), a fit to the conformal
// mapping solution of the square line.
float SquareCoaxZo(float ratio, float root_er) {
    const float a = Store(std::log(static_cast<Real>(ratio)));
    const float b = Store(0.405L * std::exp(-4.0L * a));
    const float d = Store(0.163L * std::exp(-8.0L * a));
    const float e = Store(0.067L * std::exp(-12.0L * a));
    const Real b_term = 2.34L * (1.0L + b) / (1.0L - b);
    const Real d_term = 0.48L * (1.0L + d) / (1.0L - d);
    const Real e_term = 0.12L * (1.0L + e) / (1.0L - e);
    return Store((60.0L * a + 6.48L - b_term - d_term - e_term) / root_er);
}

void CoaxialStep(Engine& e, bool design) {
    const LineType type = e.edit.line_type;
    WorkingValues& w = e.work;
    float& zo = Input(e.parameters, type, row::kZo);

    if (type == LineType::kSquareCoaxial) {
        if (!design) {
            // Reads the slots, after the first limit run has clamped them.
            const Real b = Input(e.parameters, type, row::kDimensionB);
            zo = SquareCoaxZo(Store(b / Input(e.parameters, type, row::kDimensionA)), w.root_er);
            return;
        }
        // Damped Newton iteration on ln(ratio): Zo moves by about 60 / sqrt(Er) ohm per unit
        // of ln(ratio), so the exponent p = Zo / (100 / sqrt(Er)) applies 0.6 of the step.
        w.exp_ratio = Store(std::exp(static_cast<Real>(zo) / w.zo_scale));
        float ratio = w.exp_ratio;
        const float p = Store(static_cast<Real>(zo) / (100.0L / w.root_er));
        int rounds = 0;
        while (true) {
            const float z = SquareCoaxZo(ratio, w.root_er);
            ratio = Store(ratio / std::exp(p * std::log(static_cast<Real>(z) / zo)));
            ++rounds;
            if (ZoConvergence(static_cast<Real>(zo) / z) || rounds >= kMaxDesignRounds) break;
        }
        w.design_rounds = rounds;
        w.dim_ratio = ratio;
        return;
    }

    // Coaxial: Zo = 60 / sqrt(Er) ln(B / A). The trough behaves as a coaxial line whose
    // ratio is scaled by k = 1.16775 (Zo higher by 60 ln k = 9.30 ohm at Er = 1).
    const Real k = kLineConstants[Index(type)].max_zo_factor_a;
    if (!design) {
        zo = Store(w.zo_scale * std::log(k * w.dim_b / w.dim_a));
    } else {
        w.exp_ratio = Store(std::exp(static_cast<Real>(zo) / w.zo_scale));
        w.dim_ratio = Store(w.exp_ratio / k);
    }
}

}  // namespace quarven
