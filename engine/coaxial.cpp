// Lines with a closed outer conductor around a round inner one: coaxial, square coaxial and
// trough (IsCoaxialFamily). Analysis gives Zo from A and B; synthesis gives the ratio B/A.
#include <cmath>
#include <type_traits>

#include "engine/line_steps.h"

namespace quarven {

float SquareCoaxZo(float ratio, float root_er) {
    LongDoubleEvaluation ev;
    return SquareCoaxZo(ev, ratio, root_er);
}

void CoaxialStep(Engine& e, bool design) {
    const LineType type = e.edit.line_type;
    WorkingValues& w = e.work;
    float& zo = Input(e.parameters, type, row::kZo);

    if (type == LineType::kSquareCoaxial) {
        if (!design) {
            // Reads the slots, after the first limit run has clamped them.
            const Real b = Input(e.parameters, type, row::kDimensionB);
            const float ratio = Store(b / Input(e.parameters, type, row::kDimensionA));
            zo = Evaluate(e.evaluations,
                          [&](auto& ev) { return SquareCoaxZo(ev, ratio, w.root_er); });
            return;
        }
        // Damped Newton iteration on ln(ratio): Zo moves by about 60 / sqrt(Er) ohm per unit
        // of ln(ratio), so the exponent p = Zo / (100 / sqrt(Er)) applies 0.6 of the step.
        w.exp_ratio = ExpRatio(e, zo);
        float ratio = w.exp_ratio;
        const float p = Store(static_cast<Real>(zo) / (100.0L / w.root_er));
        int rounds = 0;
        while (true) {
            struct Step {
                float z;
                float next_ratio;
            };
            const Step step = Evaluate(e.evaluations, [&](auto& ev) {
                using R = typename std::remove_reference_t<decltype(ev)>::Real;
                const float z = SquareCoaxZo(ev, ratio, w.root_er);
                return Step{z, ev.Store(R(ratio) / Exp(R(p) * Log(R(z) / R(zo))))};
            });
            ratio = step.next_ratio;
            ++rounds;
            if (ZoConvergence(static_cast<Real>(zo) / step.z) || rounds >= kMaxDesignRounds) break;
        }
        w.design_rounds = rounds;
        w.dim_ratio = ratio;
        return;
    }

    // Coaxial: Zo = 60 / sqrt(Er) ln(B / A). The trough behaves as a coaxial line whose
    // ratio is scaled by k = 1.16775 (Zo higher by 60 ln k = 9.30 ohm at Er = 1).
    const float k = kLineConstants[Index(type)].max_zo_factor_a;
    if (!design) {
        zo = Evaluate(e.evaluations, [&](auto& ev) {
            using R = typename std::remove_reference_t<decltype(ev)>::Real;
            return ev.Store(R(w.zo_scale) * Log(R(k) * R(w.dim_b) / R(w.dim_a)));
        });
    } else {
        w.exp_ratio = ExpRatio(e, zo);
        w.dim_ratio = Store(w.exp_ratio / static_cast<Real>(k));
    }
}

}  // namespace quarven
