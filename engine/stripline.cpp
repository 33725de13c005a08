// Stripline: a flat track of width W and thickness t midway between two ground
// planes b apart in one dielectric. Wheeler's finite-thickness formula, Cohn's thick-strip
// formula from t/b = 0.38, and Wheeler's incremental-inductance conductor loss.
#include <array>
#include <cmath>
#include <limits>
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
    if constexpr (std::is_same_v<R, Bounded>) {
        g.fringe_log = g.m * Log(g.fringe_scale);
        g.worst_relative_error = WorstRelativeError(
            {g.fringe_scale, g.fringe_offset, g.m, g.thin_squared, g.dw_scale, g.b_minus_t});
    }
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

// Wheeler's incremental inductance rule: the loss is -Rs a1 a2 / (eta0 Zo), where a1 and
// a2 depend on the width, b and t alone.
template <class R>
struct LossParts {
    R a1;
    R a2;
};

template <class R>
LossParts<R> FormLossParts(const StriplineGeometry<R>& g, const StriplineWidthTerms<R>& r) {
    const R pi_over_8q = kPi / (8.0L * r.q);
    const R s_factor = Sqrt(1.0L + 6.27L * pi_over_8q * pi_over_8q);
    const R w_eff = g.b_minus_t / r.q;
    const R e_val = LossE(r);
    const R a1 = 30.0L * (3.135L / s_factor - (1.0L + s_factor - 0.303L / s_factor) * r.p * r.p) /
                 (e_val * w_eff);
    const R a2 = 1.0L + 2.0L / r.q - g.a2_thickness;
    return {a1, a2};
}

// Conductor loss in nepers per mm, with the Zo of the width. Long double forms it as it
// always has; double takes a1 a2 as the width terms hold it, formed once per width, b and
// t (the same exact value, with its own bound).
template <class Ev, class R>
float StriplineLoss(Ev& ev, const StriplineGeometry<R>& g, const StriplineWidthTerms<R>& r,
                    float zo, float surface_resistance) {
    if constexpr (std::is_same_v<R, Bounded>) {
        return ev.Store(-R(surface_resistance) * r.loss_factor / (kFreeSpaceImpedance * R(zo)));
    } else {
        const LossParts<R> parts = FormLossParts(g, r);
        return ev.Store(-R(surface_resistance) * parts.a1 * parts.a2 /
                        (kFreeSpaceImpedance * R(zo)));
    }
}

// The slot of Engine::stripline_widths after the two limit widths: the result's width.
inline constexpr int kResultWidth = 2;

// The terms of one width, formed once per change of the width, b or t. Each slot of
// Engine::stripline_widths holds the width of one role: a limit width, or the result's.
template <class Ev>
const StriplineWidthTerms<typename Ev::Real>& WidthTerms(Engine& e, Ev& ev, int slot,
                                                         float width_mm) {
    const std::array<float, 3> key{width_mm,
                                   Input(e.parameters, LineType::kStripline, row::kDimensionB),
                                   Input(e.parameters, LineType::kStripline, row::kThickness)};
    return TermsFor(e.stripline_widths[static_cast<std::size_t>(slot)], key, ev, [&](auto& in) {
        const auto& g = Geometry(e, in);
        auto r = FormWidth(g, width_mm);
        if constexpr (std::is_same_v<decltype(r), StriplineWidthTerms<Bounded>>) {
            if (slot == kResultWidth) {
                const LossParts<Bounded> parts = FormLossParts(g, r);
                r.loss_factor = parts.a1 * parts.a2;
            }
        }
        return r;
    });
}

template <class Ev, class R>
float WidthZo(Ev& ev, const StriplineWidthTerms<R>& r, float root_er) {
    return ev.Store(r.zo_er / R(root_er));
}

struct ZoAndLoss {
    float zo;
    float conductor_loss;
};

// The impedance and the loss of the width of the result.
ZoAndLoss ResultZoAndLoss(Engine& e, float width_mm, bool own_flags) {
    return Evaluate(e.evaluations, own_flags, [&](auto& ev) {
        const auto& r = WidthTerms(e, ev, kResultWidth, width_mm);
        const float zo = WidthZo(ev, r, e.work.root_er);
        return ZoAndLoss{zo, StriplineLoss(ev, Geometry(e, ev), r, zo, e.work.surface_resistance)};
    });
}

// What the trial widths of one design share: the reciprocals of b and b - t, 30 / sqrt(Er),
// m ln(0.0796 x) (kept with the geometry) and dW's scale halved, each formed in double.
struct TrialTerms {
    double inverse_b;
    double inverse_b_minus_t;
    double zo_scale;          // (94.24778 / pi) / sqrt(Er)
    double fringe_log;        // m ln(0.0796 x)
    double fringe_log_error;  // its bound, absolute
    double half_dw_scale;     // x / (2 pi (1 - x))
};

TrialTerms FormTrialTerms(const StriplineGeometry<Bounded>& g, float root_er) {
    constexpr double pi = static_cast<double>(kPi);
    return {1.0 / g.b.value,
            1.0 / g.b_minus_t.value,
            static_cast<double>(94.24778f) / pi / static_cast<double>(root_er),
            g.fringe_log.value,
            g.fringe_log.error,
            0.5 * g.dw_scale.value};
}

// With k = 8/pi, p = 8q/pi = k/W' and 4q/pi = p/2, E = 1 + (p/2)(p + sqrt(p^2 + 6.27)) is
// (W'^2 + k^2/2 + sqrt(k^4/4 + (6.27 k^2/4) W'^2)) / W'^2: these are its three constants,
// formed in long double and rounded once to double (each within 2u of the exact value).
inline constexpr long double kEightOverPi = 8.0L / kPi;
inline constexpr double kHalfKSquared = static_cast<double>(0.5L * kEightOverPi * kEightOverPi);
inline constexpr double kQuarterKFourth =
    static_cast<double>(0.25L * kEightOverPi * kEightOverPi * kEightOverPi * kEightOverPi);
inline constexpr double kRootSlope =
    static_cast<double>(0.25L * 6.27L * kEightOverPi * kEightOverPi);

// The impedance of a trial width by Wheeler's form (t/b below 0.38) in plain double, its
// error bound worked out once for the whole formula instead of carried along every step.
// The steps are those of FormWidth and WidthZo rearranged, each rearrangement exact in
// exact arithmetic, so that no division and fewer operations lie on the chain from one
// trial width to the next: F^m = exp(m ln(0.0796x) - m ln(W/b + 1.1x)), W' = (W/(b - t) +
// dW_scale) - (dW_scale/2) ln S, and E = N / W'^2 with N the numerator above, the reciprocal formed
// beside the square root. The rearranged formula has the exact value of the long double one; the
// bound is what the argument of engine/bounded.h gives its steps. The long double steps, bounded
// the same way with their unit 2^-64, err by less than 2^-9 of this bound, inside the margin of the
// rounding test; so where the test passes, the single is the one long double gives.
// Relative errors in units of u = 2^-53, to first order; G bounds the relative error of each
// geometry term (formed in double with its bound); the width, b, sqrt(Er), pi and 94.24778
// are exact in double; each operation adds u, each log and exp 2u of its result; a product
// with a reciprocal adds 2u (the reciprocal's rounding too):
//   s = W/b + 1.1x, both positive          G + 3u
//   ln s, absolutely                       G + 3u + 2u |ln s|
//   y = m ln(0.0796x) - m ln s, absolutely e_0 + |m| (G + 3u + 2u |ln s|)
//                                          + (G + u) |m ln s| + u |y|                = a_y
//   P = e^y                                a_y + 2u   (e^a - 1 <= a + a^2, a_y tiny)
//   S = (x / (2 - x))^2 + P, positive      G + a_y + 3u
//   ln S, absolutely                       G + a_y + 3u + 2u |ln S|                  = a_S
//   A = W/(b - t) + dW_scale, positive     G + 3u
//   W' = A - (dW_scale/2) ln S, absolutely (G + 3u) A + |dW_scale/2| a_S + (G + u) |dW_scale/2
//                                          ln S| + u W'                             = r_W W'
//   N = (W'^2 + k^2/2) + sqrt(k^4/4 + (6.27 k^2/4) W'^2), positive      2 r_W + 5u
//   E = N (1 / W'^2)                       4 r_W + 8u
//   ln E, absolutely                       4 r_W + 8u + 2u ln E                     = a_E
//   Zo = ln E ((94.24778 / pi) / sqrt(Er)) a_E / ln E + 4u
// e_0 is the bound of m ln(0.0796x), formed once with its bound. The second-order terms
// are below 2^-30 of the first-order ones once a_y and r_W are below 2^-30, which the
// margin of the rounding test covers. Where a guard fails, or the geometry itself was
// unsure, the answer is no.
// What the loss of the last trial width takes from its trial: W' with its bound over W',
// and N, of E = N / W'^2.
struct TrialWidth {
    double w_eff;
    double r_w;
    double n;
};

[[gnu::always_inline]] inline bool StriplineTrialZoInDouble(const StriplineGeometry<Bounded>& g,
                                                            const TrialTerms& terms, float width_mm,
                                                            float& zo, TrialWidth& kept) {
    constexpr double u = kDoubleRoundoff;
    const double big_g = g.worst_relative_error;
    const double w = width_mm;
    const double s = w * terms.inverse_b + g.fringe_offset.value;
    const double log_s = std::log(s);
    const double m = g.m.value;
    const double m_log_s = m * log_s;
    const double y = terms.fringe_log - m_log_s;
    const double log_big_s = std::log(g.thin_squared.value + std::exp(y));
    const double w_direct = w * terms.inverse_b_minus_t;
    const double a = w_direct + g.dw_scale.value;
    const double half_dw_log = terms.half_dw_scale * log_big_s;
    const double w_eff = a - half_dw_log;
    const double w_eff_squared = w_eff * w_eff;
    const double inverse_squared = 1.0 / w_eff_squared;  // beside the square root
    const double n =
        (w_eff_squared + kHalfKSquared) + std::sqrt(kQuarterKFourth + kRootSlope * w_eff_squared);
    const double big_e = n * inverse_squared;
    const double log_e = std::log(big_e);
    const double value = log_e * terms.zo_scale;
    zo = static_cast<float>(value);
    const double a_y = terms.fringe_log_error +
                       std::fabs(m) * (big_g + 3.0 * u + 2.0 * u * std::fabs(log_s)) +
                       (big_g + u) * std::fabs(m_log_s) + u * std::fabs(y);
    const double a_s = big_g + a_y + 3.0 * u + 2.0 * u * std::fabs(log_big_s);
    // The bound of W' over W', with W' / W'^2 for 1 / W' (the bound's own roundings are
    // inside the margin).
    const double r_w = ((big_g + 3.0 * u) * a + terms.half_dw_scale * a_s +
                        (big_g + u) * std::fabs(half_dw_log) + u * w_eff) *
                       (w_eff * inverse_squared);
    // The guards, with every comparison false on a NaN.
    if (!(a_y <= 0x1p-30 && r_w <= 0x1p-30 && y >= -700.0 && s > 0.0 && w_direct >= 0.0 &&
          g.dw_scale.value > 0.0 && w_eff > 0.0 && log_e > 0.0 && g.x < 0.38f)) {
        return false;
    }
    // E = N / W'^2: (2 r_W + 5u) + (2 r_W + 2u) + u; ln E absolutely that + 2u ln E; Zo that
    // times the scale, + 4u Zo: (a_E / ln E + 4u) Zo without the division, as Zo / ln E is
    // the scale.
    kept = {w_eff, r_w, n};
    const double a_e = 4.0 * r_w + 8.0 * u + 2.0 * u * log_e;
    return RoundsAlike(value, kBoundMargin * (a_e * terms.zo_scale + 4.0 * u * value), zo);
}

// The conductor loss of the last trial width of a design in plain double, from the W' and
// N of its trial and its Zo, with the bound of the whole formula worked out as for the trial:
// the steps are those of FormLossParts and StriplineLoss with p = k/W', pi/(8q) = W' pi/8
// (pi a single, pi/8 exact) and E (b - t)/q = N (b - t) / W', each exact in exact arithmetic.
// Relative errors in units of u, W' within r_W, b - t within G, a2's thickness term within
// its own bound e_T; 6.27, 3.135, 0.303, k^2 and eta0 within u:
//   v = W' pi/8                            r_W + u
//   s_f = sqrt(1 + 6.27 v^2)               r_W + 4u                                 = r_s
//   1 / s_f                                r_s + u
//   T1 = 3.135 / s_f, absolutely           (r_s + 3u) T1
//   p^2 = k^2 / W'^2                       2 r_W + 4u
//   c = (1 + s_f) - 0.303 / s_f, absolutely (r_s + u)(1 + s_f) + (r_s + 3u) 0.303 / s_f + u |c|
//   T2 = c p^2, absolutely                 p^2 e_c + (2 r_W + 4u) |T2| + u |T2|
//   D = T1 - T2, absolutely                e_T1 + e_T2 + u |D|                      = e_D
//   a1 = 30 D W' / (N (b - t))             e_D / |D| + r_W + (2 r_W + 5u) + G + 4u
//   a2 = (1 + 2 W') - T, absolutely        (r_W + u)(1 + 2 W') + e_T + u |a2|       = e_2
//   loss = -Rs a1 a2 / (eta0 Zo)           rel(a1) + e_2 / |a2| + 5u
// Long double forms E again as exp(pi L), within 2^-58 E of E (see LossE), and its own
// steps err by far less than this bound: both inside the margin of the rounding test.
bool StriplineLossInDouble(const StriplineGeometry<Bounded>& g, const TrialWidth& kept, float zo,
                           float surface_resistance, float& loss) {
    constexpr double u = kDoubleRoundoff;
    constexpr double pi_over_8 = static_cast<double>(kPi) / 8.0;
    constexpr double k_squared = static_cast<double>(kEightOverPi * kEightOverPi);
    constexpr double eta = static_cast<double>(kFreeSpaceImpedance);
    const double big_g = g.worst_relative_error;
    const double w_eff = kept.w_eff;
    const double r_w = kept.r_w;
    const double v = w_eff * pi_over_8;
    const double s_f = std::sqrt(1.0 + 6.27 * (v * v));
    const double inverse_s_f = 1.0 / s_f;
    const double t1 = 3.135 * inverse_s_f;
    const double p_squared = k_squared / (w_eff * w_eff);
    const double c = (1.0 + s_f) - 0.303 * inverse_s_f;
    const double t2 = c * p_squared;
    const double d = t1 - t2;
    const double a1 = 30.0 * d * w_eff / (kept.n * g.b_minus_t.value);
    const double a2 = (1.0 + 2.0 * w_eff) - g.a2_thickness.value;
    const double value =
        -static_cast<double>(surface_resistance) * a1 * a2 / (eta * static_cast<double>(zo));
    loss = static_cast<float>(value);
    const double r_s = r_w + 4.0 * u;
    const double e_c =
        (r_s + u) * (1.0 + s_f) + (r_s + 3.0 * u) * 0.303 * inverse_s_f + u * std::fabs(c);
    const double e_d = (r_s + 3.0 * u) * t1 + p_squared * e_c +
                       (2.0 * r_w + 5.0 * u) * std::fabs(t2) + u * std::fabs(d);
    const double e_2 = (r_w + u) * (1.0 + 2.0 * w_eff) + g.a2_thickness.error + u * std::fabs(a2);
    const double r_d = e_d / std::fabs(d);
    const double r_2 = e_2 / std::fabs(a2);
    // The guards, with every comparison false on a NaN.
    if (!(r_w <= 0x1p-30 && big_g <= 0x1p-30 && r_d <= 0x1p-30 && r_2 <= 0x1p-30 && kept.n > 0.0 &&
          g.b_minus_t.value > 0.0 && zo > 0.0f && std::isfinite(value))) {
        return false;
    }
    const double relative = r_d + 3.0 * r_w + big_g + 9.0 * u + r_2 + 5.0 * u;
    return RoundsAlike(value, kBoundMargin * relative * std::fabs(value), loss);
}

// The impedance of a trial width, formed afresh: in plain double with the bound of the
// whole formula where that vouches for the single, else in long double. With `own_flags`,
// a fault flag that this double evaluation raised sends it to long double, with the flags
// put back; without, the caller answers for the fault flags of all its trials at once.
float TrialZo(Engine& e, const StriplineGeometry<Bounded>* g, const TrialTerms& terms,
              float width_mm, bool own_flags, TrialWidth& kept) {
    float zo = 0.0f;
    if (!own_flags) {
        if (g != nullptr && StriplineTrialZoInDouble(*g, terms, width_mm, zo, kept)) {
            ++e.evaluations.in_double;
            return zo;
        }
    } else {
        const DoubleFlags flags;
        if (g != nullptr && StriplineTrialZoInDouble(*g, terms, width_mm, zo, kept) &&
            !flags.NewFaults()) {
            ++e.evaluations.in_double;
            return zo;
        }
        flags.Restore();
    }
    kept.r_w = kUnbounded;  // nothing kept for the loss
    ++e.evaluations.in_long_double;
    LongDoubleEvaluation in_long_double;
    return WidthZo(in_long_double, FormWidth(Geometry(e, in_long_double), width_mm),
                   e.work.root_er);
}

// The geometry in double for the trial widths, or none where double could not vouch for it.
// Without `own_flags` the caller answers for the fault flags.
const StriplineGeometry<Bounded>* TrialGeometry(Engine& e, TrialTerms& terms, bool own_flags) {
    const DoubleFlags flags;
    DoubleEvaluation in_double;
    const StriplineGeometry<Bounded>& g = Geometry(e, in_double);
    terms = FormTrialTerms(g, e.work.root_er);
    if (in_double.unsure || (own_flags && flags.NewFaults())) {
        if (own_flags) flags.Restore();
        return nullptr;
    }
    return &g;
}

}  // namespace

float StriplineTrialZo(Engine& e, float width_mm) {
    TrialTerms terms{};
    const StriplineGeometry<Bounded>* g = TrialGeometry(e, terms, true);
    TrialWidth kept{};
    return TrialZo(e, g, terms, width_mm, true, kept);
}

namespace {
bool NextTrialWidth(Engine& e, float zo, float achieved, float& trial);
}  // namespace

bool StriplineDesignStep(Engine& e, float zo, float achieved, float& trial_width) {
    return NextTrialWidth(e, zo, achieved, trial_width);
}

namespace {

// A Zo limit: the impedance of a limit width, remembered with the b, t and sqrt(Er) it was
// formed with.
float LimitZo(Engine& e, int memo, float width_mm, bool own_flags) {
    const std::array<float, 4> key{
        width_mm, Input(e.parameters, LineType::kStripline, row::kDimensionB),
        Input(e.parameters, LineType::kStripline, row::kThickness), e.work.root_er};
    ZoLimitMemo& m = e.zo_limit_memo[static_cast<std::size_t>(memo)];
    if (!Remembered(m, key)) {
        Remember(m, key, Evaluate(e.evaluations, own_flags, [&](auto& ev) {
                     return WidthZo(ev, WidthTerms(e, ev, memo, width_mm), e.work.root_er);
                 }));
    }
    return m.zo;
}

// One step of the design loop: the next width W Z(W) / Zo, and whether the ratio
// Zo / Z(W) passes the stop test, as long double takes them: the ratio rounded to 64 bits,
// the width divided by it rounded to 64 bits and then to a single.
// In double, for positive finite singles: the products of Z(W) with the stop test's single
// bounds are exact (two 24-bit significands fit in 53 bits). So the stop test is exact: the
// rounded ratio passes a bound c exactly when Zo / Z(W) does, since a ratio on the far side
// of c could round onto c only within 2^-64 of it, while Zo - c Z(W), when not zero, is at
// least 2^-48 of c Z(W) (both are multiples of the ulp of that product).
// The width is formed as (W / Zo) Z(W), whose division waits for no Z(W): two roundings of
// 2^-53 from its exact value, and the long double width lies within 2^-63 of that (two
// roundings of 2^-64). The rounding test decides with three times the double's unit, which
// holds both with room to spare; where it cannot, long double forms the step as before.
bool NextTrialWidth(Engine& e, float zo, float achieved, float& trial) {
    constexpr double kFinite = std::numeric_limits<float>::max();
    if (zo > 0.0f && achieved > 0.0f && trial > 0.0f && zo <= kFinite && achieved <= kFinite &&
        trial <= kFinite) {
        const double z = achieved;
        const double next = static_cast<double>(trial) / static_cast<double>(zo) * z;
        const float rounded = static_cast<float>(next);
        if (RoundsAlike(next, 3.0 * kDoubleRoundoff * next, rounded)) {
            ++e.evaluations.in_double;
            trial = rounded;
            return zo > static_cast<double>(kZoConvergenceLow) * z &&
                   zo < static_cast<double>(kZoConvergenceHigh) * z;
        }
    }
    ++e.evaluations.in_long_double;
    const Real ratio = static_cast<Real>(zo) / achieved;
    trial = Store(trial / ratio);
    return ZoConvergence(ratio);
}

struct DesignRounds {
    float trial;      // the width the last round gave: the result
    float evaluated;  // the width whose Zo the last round formed
    float achieved;   // that Zo
    TrialWidth kept;  // of that trial, when double decided it
    int rounds;
};

// Fixed-point iteration W := W Z(W) / Zo, starting from a track as wide as b.
DesignRounds RunDesignLoop(Engine& e, const StriplineGeometry<Bounded>* g, const TrialTerms& terms,
                           float zo, float b, bool own_flags) {
    DesignRounds r{b, b, 0.0f, {}, 0};
    while (true) {
        r.evaluated = r.trial;
        r.achieved = TrialZo(e, g, terms, r.evaluated, own_flags, r.kept);
        const bool converged = NextTrialWidth(e, zo, r.achieved, r.trial);
        ++r.rounds;
        if (converged || r.rounds >= kMaxDesignRounds) return r;
    }
}

// The loss left by a design is that of the width evaluated in the last round: from its
// trial where double decided that trial and vouches for the loss, else formed afresh. With
// `own_flags`, a fault flag that the double evaluation raised sends it to the fresh one, with
// the flags put back; without, the caller answers for them.
float DesignLoss(Engine& e, const StriplineGeometry<Bounded>* g, const DesignRounds& r,
                 bool own_flags) {
    if (g != nullptr && r.kept.r_w <= 0x1p-30) {
        float loss = 0.0f;
        if (!own_flags) {
            if (StriplineLossInDouble(*g, r.kept, r.achieved, e.work.surface_resistance, loss)) {
                ++e.evaluations.in_double;
                return loss;
            }
        } else {
            const DoubleFlags flags;
            if (StriplineLossInDouble(*g, r.kept, r.achieved, e.work.surface_resistance, loss) &&
                !flags.NewFaults()) {
                ++e.evaluations.in_double;
                return loss;
            }
            flags.Restore();
        }
    }
    return ResultZoAndLoss(e, r.evaluated, own_flags).conductor_loss;
}

// Drops every stripline term and Zo limit remembered, as after a change of every input.
void ForgetStriplineTerms(Engine& e) {
    e.stripline_terms.valid = false;
    for (auto& memo : e.stripline_widths)
        memo.valid = false;
    e.zo_limit_memo[kStriplineUpperZo].valid = false;
    e.zo_limit_memo[kStriplineLowerZo].valid = false;
}

// The Zo limits: a wider track gives the lower impedance.
void ZoLimits(Engine& e, bool own_flags) {
    Upper(e, row::kZo) = LimitZo(e, kStriplineUpperZo, Lower(e, row::kDimensionA), own_flags);
    Lower(e, row::kZo) = LimitZo(e, kStriplineLowerZo, Upper(e, row::kDimensionA), own_flags);
}

}  // namespace

void StriplineStep(Engine& e, bool design, Forming forming) {
    WorkingValues& w = e.work;
    ParameterTable& p = e.parameters;
    e.electrical_data[StriplineResult::kSkinDepthUm] =
        Store(static_cast<Real>(w.skin_depth) * 1000.0L);

    float& width = Input(p, LineType::kStripline, row::kDimensionA);
    const float b = Input(p, LineType::kStripline, row::kDimensionB);
    const auto forget = [&] { ForgetStriplineTerms(e); };
    if (design && !e.edit.metal_changed) {
        // The limits, the geometry, the trials and the result, with one reading of the fault
        // flags; the step depends on nothing it writes (the Zo held within the limits holds).
        WithOneFaultReading(
            e.evaluations,
            [&](bool own_flags) {
                ZoLimits(e, own_flags);
                HoldZoWithinShownLimits(e);
                const float zo = Input(p, LineType::kStripline, row::kZo);
                TrialTerms terms{};
                const StriplineGeometry<Bounded>* g = TrialGeometry(e, terms, own_flags);
                const DesignRounds r = RunDesignLoop(e, g, terms, zo, b, own_flags);
                w.conductor_loss = DesignLoss(e, g, r, own_flags);
                w.design_rounds = r.rounds;
                width = r.trial;
            },
            forget);
        e.solved_row = row::kDimensionA;
    } else {
        // The limits and the result: three evaluations, one reading of the fault flags.
        WithOneFaultReading(
            e.evaluations,
            [&](bool own_flags) {
                ZoLimits(e, own_flags);
                if (forming == Forming::kLimitsOnly) return;
                const ZoAndLoss r = ResultZoAndLoss(e, width, own_flags);
                w.conductor_loss = r.conductor_loss;
                Input(p, LineType::kStripline, row::kZo) = r.zo;
            },
            forget);
        if (forming == Forming::kLimitsOnly) return;
    }

    // Cut-off of the first higher (TE) mode, GHz.
    e.electrical_data[StriplineResult::kCutOffGhz] =
        Store(150.0L / (static_cast<Real>(b) * w.root_er) * 1.0L /
              (static_cast<Real>(width) / b + 0.7854L));
}

}  // namespace quarven
