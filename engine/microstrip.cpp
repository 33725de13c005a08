// Microstrip: a track of width W and thickness t on a substrate of height H and
// permittivity Er over a ground plane, air above. Hammerstad-Jensen (1980) for the static
// impedance and effective permittivity with thickness correction, Kirschning-Jansen (1982)
// for dispersion, and the Pucel-Masse-Hartwig conductor loss.
#include <array>
#include <cmath>
#include <type_traits>

#include "engine/line_steps.h"

namespace quarven {
namespace {

template <class R>
R Power(R base, R exponent) {
    return Exp(exponent * Log(base));
}

// Hammerstad-Jensen, air dielectric and zero thickness, with 60 for eta0 / (2 pi):
// Z01(u) = 60 ln(F(u)/u + sqrt(1 + (2/u)^2)), F(u) = 6 + (2 pi - 6) exp(-(30.666/u)^0.7528).
// F stays in extended precision; the impedance is returned as a single.
template <class Ev>
float AirZo(Ev& ev, float u) {
    using R = typename Ev::Real;
    const R ur = u;
    const R f = 6.0L + (2.0L * kPi - 6.0L) * Exp(-Power<R>(30.666L / ur, 0.7528L));
    const R two_over_u = 2.0L / ur;
    return ev.Store(60.0L * Log(f / ur + Sqrt(1.0L + two_over_u * two_over_u)));
}

// The dispersion terms of H and the test frequency, formed once per change of either.
template <class R>
MicrostripFrequencyTerms<R> FormFrequencyTerms(const std::array<float, 2>& key) {
    MicrostripFrequencyTerms<R> r{};
    const R h = key[0];
    const R f = key[1];
    r.fn = f * h / 1000.0L;
    const R base = 1.0L + 0.0157L * r.fn;
    const R base5 = base * base * base * base * base;
    r.p1_slope = 0.6315L + 0.525L / (base5 * base5 * base5 * base5);
    r.p3_frequency = 1.0L - Exp(-Power<R>(r.fn / 38.7L, 4.97L));
    return r;
}

template <class Ev>
const MicrostripFrequencyTerms<typename Ev::Real>& FrequencyTerms(Engine& e, Ev& ev, float h,
                                                                  float f) {
    const std::array<float, 2> key{h, f};
    return TermsFor(e.microstrip_frequency_terms, key, ev, [&](auto& in) {
        return FormFrequencyTerms<typename std::remove_reference_t<decltype(in)>::Real>(key);
    });
}

template <class Ev>
MicrostripSubstrate<typename Ev::Real> FormSubstrate(
    Ev& ev, const std::array<float, 3>& key,
    const MicrostripFrequencyTerms<typename Ev::Real>& frequency) {
    using R = typename Ev::Real;
    MicrostripSubstrate<R> s{};
    s.er = key[0];
    s.h = key[1];
    s.sech = 1.0L / R(Cosh(ev, ev.Store(Sqrt(s.er - 1.0L))));
    s.b = 0.564L * Power<R>((s.er - 0.9L) / (s.er + 3.0L), 0.053L);
    s.fn = frequency.fn;
    s.p1_slope = frequency.p1_slope;
    s.p2 = 0.33622L * (1.0L - Exp(-0.03442L * s.er));
    s.p3_frequency = frequency.p3_frequency;
    const R er_ratio = s.er / 15.916L;
    const R er_ratio2 = er_ratio * er_ratio;
    const R er_ratio4 = er_ratio2 * er_ratio2;
    s.p4 = 1.0L + 2.751L * (1.0L - Exp(-(er_ratio4 * er_ratio4)));
    if constexpr (std::is_same_v<R, Bounded>)
        s.worst_relative_error = WorstRelativeError({s.sech, s.b});
    return s;
}

// The substrate terms of the present inputs, formed once per change of Er, H and the test
// frequency.
template <class Ev>
const MicrostripSubstrate<typename Ev::Real>& Substrate(Engine& e, Ev& ev) {
    const ParameterTable& p = e.parameters;
    const std::array<float, 3> key{Input(p, LineType::kMicrostrip, row::kPermittivity),
                                   Input(p, LineType::kMicrostrip, row::kDimensionB),
                                   Input(p, LineType::kMicrostrip, row::kTestFrequency)};
    return TermsFor(e.microstrip_terms, key, ev, [&](auto& in) {
        return FormSubstrate(in, key, FrequencyTerms(e, in, key[1], key[2]));
    });
}

// Z01 of a single in plain double, with the bound of the whole formula that the comment of
// StaticLineInDouble below derives; false where it cannot vouch for the single.
bool AirZoInDouble(float u_single, float& z) {
    constexpr double u = kDoubleRoundoff;
    const double ul = u_single;
    const double y1 = 0.7528 * std::log(30.666 / ul);
    const double p1 = std::exp(y1);
    const double x = std::exp(-p1);
    const double f = 6.0 + (2.0 * static_cast<double>(kPi) - 6.0) * x;
    const double two_over_u = 2.0 / ul;
    const double l = std::log(f / ul + std::sqrt(1.0 + two_over_u * two_over_u));
    const double value = 60.0 * l;
    z = static_cast<float>(value);
    const double a_1 = 2.0 * u + 4.0 * u * std::fabs(y1);
    const double r_x = (a_1 + 2.0 * u) * p1 + 2.0 * u;
    if (!(ul > 0.0 && p1 <= 700.0 && l > 0.0 && a_1 <= 0x1p-30 && r_x <= 0x1p-30)) return false;
    const double relative = (r_x + 5.0 * u) / l + 3.0 * u;
    return RoundsAlike(value, kBoundMargin * relative * value, z);
}

// The width terms of FormWidth below in plain double, the bound of each worked out once
// instead of carried along every step, as for StaticLineInDouble. Relative errors in units
// of u = 2^-53, to first order; the singles are exact, and 6.517, 8.7513 and 4.6 are within u
// (pi is a single, 4e too):
//   6.517 u                    2u
//   its square root            3u (the argument's relative error, and u)
//   E = e^x of the single x    2u; 1/E 3u; E + 1/E 4u; its half exactly     -> cosh 4u
//   c^2 and c^2 - 1            exact for a single c from 1 to 2^23: 48 bits at most
//   coth^2 = c^2 / (c^2 - 1)   u;  T = t / H  u;  T coth^2  3u;  q = 4e / that  4u
//   1 + q                      absolutely 4u q + u (1 + q)                      = a_w
//   L = ln(1 + q)              absolutely a_w / (1 + q) + 2u L                  = a_L
//   t / (H pi)                 2u
//   du1 = t / (H pi) L         absolutely t / (H pi) a_L + 3u du1
//   u + du1                    absolutely that + u (u + du1)
//   exp(-8.7513 u)             the argument absolutely 2u |arg|, and then as Exp below
// The second-order terms are below 2^-30 of the first-order ones while the relative bounds
// stay below 2^-30, which the margin of the rounding test covers; the error of L is carried
// absolutely, as Log carries it. Where a guard fails, the answer is no.
bool WidthTermsInDouble(float u_single, float thickness, float h,
                        MicrostripWidthTerms<Bounded>& r) {
    constexpr double u = kDoubleRoundoff;
    const double ul = u_single;
    const double root = std::sqrt(static_cast<double>(6.517L) * ul);
    const float x = static_cast<float>(root);
    const double big_e = std::exp(static_cast<double>(x));
    const double cosh = (big_e + 1.0 / big_e) / 2.0;
    const float c = static_cast<float>(cosh);
    const double c2 = static_cast<double>(c) * c;
    const double coth_squared = c2 / (c2 - 1.0);
    const double big_t = static_cast<double>(thickness) / h;
    const double q = static_cast<double>(10.873127f) / (big_t * coth_squared);
    const double w = 1.0 + q;
    const double log_w = std::log(w);
    const double t_over_pi = big_t / static_cast<double>(kPi);
    const double du1 = t_over_pi * log_w;
    const double u1 = ul + du1;
    const float u1_single = static_cast<float>(u1);
    float z = 0.0f;
    const bool air_sure = AirZoInDouble(u1_single, z);
    const double arg1 = static_cast<double>(-8.7513L) * ul;
    const double arg3 = static_cast<double>(-4.6L) * ul;
    const double p1 = std::exp(arg1);
    const double p3 = std::exp(arg3);

    const double a_w = 4.0 * u * q + u * w;
    const double a_log = a_w / w + 2.0 * u * log_w;
    const double a_du1 = t_over_pi * a_log + 3.0 * u * du1;
    const double a_u1 = a_du1 + u * u1;
    const auto exp_error = [](double value, double argument_error) {
        return value * (argument_error + (argument_error * argument_error + kLibmError)) +
               kUnderflowError;
    };
    r.t_over_pi = {t_over_pi, 2.0 * u * t_over_pi};
    r.thickness_log = {log_w, a_log};
    r.z_u1 = z;
    r.p1_decay = {p1, exp_error(p1, 2.0 * u * std::fabs(arg1))};
    r.p3_decay = {p3, exp_error(p3, 2.0 * u * std::fabs(arg3))};
    r.worst_relative_error = WorstRelativeError({r.t_over_pi, r.thickness_log});
    if (!(air_sure && ul > 0.0 && big_t > 0.0 && c > 1.0f && c < 0x1p23f && q > 0.0 &&
          std::isfinite(q) && log_w > 0.0 && u1 > 0.0 && ul <= 0x1p40 &&
          r.worst_relative_error <= 0x1p-30))
        return false;
    return RoundsAlike(root, kBoundMargin * 3.0 * u * root, x) &&
           RoundsAlike(cosh, kBoundMargin * 4.0 * u * cosh, c) &&
           RoundsAlike(u1, kBoundMargin * a_u1, u1_single);
}

// Thickness correction (Hammerstad-Jensen): the track behaves as a wider one, by du1 in air
// and dur in the dielectric. 10.873127 is 4e held as a single. The hyperbolic cosine takes
// and gives a single; every other intermediate stays in extended precision. What depends
// on the width ratio, t and H alone is formed here: the widening in air whole, and of the
// widening in the dielectric all but the permittivity's part.
template <class Ev>
MicrostripWidthTerms<typename Ev::Real> FormWidth(Ev& ev, float u, float thickness, float h) {
    using R = typename Ev::Real;
    MicrostripWidthTerms<R> r{};
    if constexpr (std::is_same_v<R, Bounded>) {
        if (!WidthTermsInDouble(u, thickness, h, r)) ev.unsure = true;
        return r;
    }
    const R ul = u;
    const R big_t = R(thickness) / R(h);
    const R c = Cosh(ev, ev.Store(Sqrt(6.517L * ul)));
    const R coth_squared = c * c / (c * c - 1.0L);
    r.thickness_log = Log(1.0L + R(10.873127f) / (big_t * coth_squared));
    r.t_over_pi = big_t / kPi;
    const R du1 = r.t_over_pi * r.thickness_log;
    r.z_u1 = AirZo(ev, ev.Store(ul + du1));
    r.p1_decay = Exp(-8.7513L * ul);
    r.p3_decay = Exp(-4.6L * ul);
    return r;
}

// The parts of the conductor loss (Pucel, Masse and Hartwig 1968) that no permittivity
// enters: Pucel's am and the shape factor of k without its Zo (and StaticEffectiveEr).
template <class R>
void LossParts(const R& h, float u, float thickness, float width, R& am, R& shape) {
    const R ul = u;
    const R t = thickness;
    const R bv = static_cast<long double>(u) < 0.1592L ? 2.0L * kPi * R(width) : h;
    const R log_term = Log(2.0L * bv / t);
    const R we = ul + 1.25L * t * (1.0L + log_term) / (kPi * h);
    if (u < 1.0f) {
        shape = (32.0L - we * we) / ((32.0L + we * we) * 2.0L * kPi);
    } else {
        shape = (we + 0.666667L * we / (we + 1.444L)) / (kFreeSpaceImpedance * kFreeSpaceImpedance);
    }
    am = 1.0L + (1.0L + 1.25L * log_term / kPi) / we;
}

// The slots of Engine::microstrip_widths: the two limit widths and the result's width.
inline constexpr int kUpperLimitWidth = 0;
inline constexpr int kLowerLimitWidth = 1;
inline constexpr int kResultWidth = 2;

// The width terms of one role, formed once per change of the width ratio, t or H (and of
// the track width, whose loss parts the result's terms hold in double).
template <class Ev>
const MicrostripWidthTerms<typename Ev::Real>& WidthTerms(Engine& e, Ev& ev, int slot, float u,
                                                          float thickness, float width = 0.0f) {
    const float h = Input(e.parameters, LineType::kMicrostrip, row::kDimensionB);
    const std::array<float, 4> key{u, thickness, h, width};
    return TermsFor(e.microstrip_widths[static_cast<std::size_t>(slot)], key, ev, [&](auto& in) {
        auto r = FormWidth(in, u, thickness, h);
        if constexpr (std::is_same_v<decltype(r), MicrostripWidthTerms<Bounded>>) {
            if (slot == kResultWidth)
                LossParts(Bounded(h), u, thickness, width, r.loss_am, r.loss_shape);
        }
        return r;
    });
}

struct Static {
    float zo;            // StaticZo
    float effective_er;  // StaticEffectiveEr
};

// The static line in plain double, its error bound worked out once for the whole formula
// instead of carried along every step: the steps are those of AirZo and StaticLine below,
// and the bound is what the argument of engine/bounded.h gives them, step by step.
// Relative errors in units of u = 2^-53, to first order; G bounds the relative error of
// sech, b, t/(H pi) and the thickness logarithm (formed in double with their bounds); the
// singles, pi, 2 pi - 6 (exact by Sterbenz) and the integers are exact in double, Er + 1 and
// Er - 1 too (a single Er from 1 to 2^20), 30.666, 0.7528, 0.432, 18.1 and 18.7 within u; each
// operation adds u, each log and exp 2u of its result.
// Z01 of a single u, L1 = ln(30.666 / u):
//   y1 = 0.7528 L1, absolutely              2u + 4u |y1|                            = a_1
//   P1 = e^y1                               a_1 + 2u
//   e^-P1                                   (a_1 + 2u) P1 + 2u                      = r_x
//   F/u + sqrt(1 + (2/u)^2), both positive  r_x + 5u
//   Z01 = 60 ln(...)                        (r_x + 5u) / ln(...) + 3u
// The static line of u with the width terms:
//   ur = u + t/(H pi) (1 + sech)/2 ln(...)  3G + 4u                                 = r_u
//   (ur^4 + (ur/52)^2) / (ur^4 + 0.432)     8 r_u + 9u; its log absolutely that + 2u |log|
//   1 + (ur / 18.1)^3                       3 r_u + 9u; its log absolutely that + 2u |log|
//   a = 1 + A/49 + B/18.7, absolutely       a_A / 49 + a_B / 18.7 + u (|A|/49 + 2|B|/18.7)
//                                           + u (1 + |A|/49) + u |a|                = a_a
//   e = -a b, absolutely                    |b| a_a + (G + u) |e|                    = a_e
//   y = e ln(1 + 10/ur), absolutely         |e| (r_u + 2u + 2u |ln|) + |ln| a_e + u |y| = a_y
//   eps = (Er + 1)/2 + (Er - 1)/2 e^y       a_y + 4u                                = r_e
//   Zo = Z01(ur) / sqrt(eps)                r_e / 2 + 2u
//   eps (Z01(u1) / Z01(ur))^2               r_e + 4u
// ur itself is rounded to the single that Z01 takes, under the same test. The second-order
// terms are below 2^-30 of the first-order ones while every bound stays below 2^-30, which
// the margin of the rounding test covers. Where a guard fails, the answer is no.
bool StaticLineInDouble(const MicrostripSubstrate<Bounded>& s,
                        const MicrostripWidthTerms<Bounded>& wt, float u_single, Static& line) {
    constexpr double u = kDoubleRoundoff;
    const double big_g = WorstRelativeError(
        {Bounded(s.worst_relative_error, 0.0), Bounded(wt.worst_relative_error, 0.0)});
    const double er = s.er.value;
    const double dur = wt.t_over_pi.value * (1.0 + s.sech.value) / 2.0 * wt.thickness_log.value;
    const double ur = u_single + dur;
    const double ur4 = ur * ur * ur * ur;
    const double ur52 = ur / 52.0;
    const double ur181 = ur / 18.1;
    const double log_a = std::log((ur4 + ur52 * ur52) / (ur4 + 0.432));
    const double log_b = std::log(1.0 + ur181 * ur181 * ur181);
    const double a = 1.0 + log_a / 49.0 + log_b / 18.7;
    const double e = -a * s.b.value;
    const double log_c = std::log(1.0 + 10.0 / ur);
    const double y = e * log_c;
    const double eps = (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * std::exp(y);
    const float ur_single = static_cast<float>(ur);
    float z_ur = 0.0f;
    const bool air_sure = AirZoInDouble(ur_single, z_ur);
    const double z_u1 = wt.z_u1.value;
    const double zo = z_ur / std::sqrt(eps);
    const double eff = eps * (z_u1 / z_ur) * (z_u1 / z_ur);
    line = {static_cast<float>(zo), static_cast<float>(eff)};
    if (!(air_sure && er >= 1.0 && er <= 0x1p20 && dur >= 0.0 && y >= -700.0 && big_g <= 0x1p-30))
        return false;
    const double r_u = 3.0 * big_g + 4.0 * u;
    const double a_a = (8.0 * r_u + 9.0 * u + 2.0 * u * std::fabs(log_a)) / 49.0 +
                       (3.0 * r_u + 9.0 * u + 2.0 * u * std::fabs(log_b)) / 18.7 +
                       u * (std::fabs(log_a) / 49.0 + 2.0 * std::fabs(log_b) / 18.7) +
                       u * (1.0 + std::fabs(log_a) / 49.0) + u * std::fabs(a);
    const double a_e = std::fabs(s.b.value) * a_a + (big_g + u) * std::fabs(e);
    const double a_y = std::fabs(e) * (r_u + 2.0 * u + 2.0 * u * std::fabs(log_c)) +
                       std::fabs(log_c) * a_e + u * std::fabs(y);
    const double r_e = a_y + 4.0 * u;
    if (!(r_e <= 0x1p-30)) return false;
    return RoundsAlike(ur, kBoundMargin * r_u * ur, ur_single) &&
           RoundsAlike(zo, kBoundMargin * (r_e / 2.0 + 2.0 * u) * zo, line.zo) &&
           RoundsAlike(eff, kBoundMargin * (r_e + 4.0 * u) * eff, line.effective_er);
}

// Impedance and effective permittivity of the track of width ratio u with the width terms
// `wt` of u, t and H. Double takes the static line with the bound of the whole formula.
template <class Ev, class R>
Static StaticLine(Ev& ev, const MicrostripSubstrate<R>& s, const MicrostripWidthTerms<R>& wt,
                  float u) {
    if constexpr (std::is_same_v<R, Bounded>) {
        Static line{};
        if (!StaticLineInDouble(s, wt, u, line)) ev.unsure = true;
        return line;
    }
    const R er = s.er;
    const R ul = u;
    const R dur = wt.t_over_pi * (1.0L + s.sech) / 2.0L * wt.thickness_log;
    const R ur = ul + dur;

    // Effective permittivity of the zero-thickness line of width ratio ur.
    const R ur4 = ur * ur * ur * ur;
    const R ur52 = ur / 52.0L;
    const R ur181 = ur / 18.1L;
    const R a = 1.0L + Log((ur4 + ur52 * ur52) / (ur4 + 0.432L)) / 49.0L +
                Log(1.0L + ur181 * ur181 * ur181) / 18.7L;
    const R eps = (er + 1.0L) / 2.0L + (er - 1.0L) / 2.0L * Power<R>(1.0L + 10.0L / ur, -a * s.b);

    // Z01 takes and returns a single.
    const R z_u1 = wt.z_u1;
    const R z_ur = AirZo(ev, ev.Store(ur));
    return {ev.Store(z_ur / Sqrt(eps)), ev.Store(eps * (z_u1 / z_ur) * (z_u1 / z_ur))};
}

// Conductor loss (Pucel, Masse and Hartwig 1968), nepers per mm, with the StaticZo and
// StaticEffectiveEr of the same width ratio; W is the stored track width. Long double forms
// it as it always has; double takes am and the shape of k from the width terms (the same
// exact values, with their own bounds: k = shape / Zs below u = 1, else shape Zs eps).
template <class Ev, class R>
float ConductorLoss(Ev& ev, const MicrostripSubstrate<R>& s, const MicrostripWidthTerms<R>& wt,
                    float u, float thickness, float width, const Static& line,
                    float surface_resistance) {
    const R h = s.h;
    const R zs = line.zo;
    if constexpr (std::is_same_v<R, Bounded>) {
        const R k = u < 1.0f ? wt.loss_shape / zs : wt.loss_shape * zs * R(line.effective_er);
        return ev.Store(wt.loss_am * k * R(surface_resistance) / h);
    } else {
        const R ul = u;
        const R t = thickness;
        const R bv = static_cast<long double>(u) < 0.1592L ? 2.0L * kPi * R(width) : h;
        const R log_term = Log(2.0L * bv / t);
        const R we = ul + 1.25L * t * (1.0L + log_term) / (kPi * h);
        R k;
        if (u < 1.0f) {
            k = (32.0L - we * we) / ((32.0L + we * we) * 2.0L * kPi * zs);
        } else {
            k = (we + 0.666667L * we / (we + 1.444L)) * zs * R(line.effective_er) /
                (kFreeSpaceImpedance * kFreeSpaceImpedance);
        }
        const R am = 1.0L + (1.0L + 1.25L * log_term / kPi) / we;
        return ev.Store(am * k * R(surface_resistance) / h);
    }
}

// Kirschning-Jansen: effective permittivity at the test frequency.
template <class Ev, class R>
float DispersiveEr(Ev& ev, const MicrostripSubstrate<R>& s, const MicrostripWidthTerms<R>& wt,
                   float u, float static_effective_er) {
    const R er = s.er;
    const R ur = u;
    const R p1 = 0.27488L + s.p1_slope * ur - 0.065683L * wt.p1_decay;
    const R p3 = 0.0363L * wt.p3_decay * s.p3_frequency;
    const R pp = p1 * s.p2 * Power<R>((0.1844L + p3 * s.p4) * s.fn, 1.5763L);
    return ev.Store(er - (er - R(static_effective_er)) / (1.0L + pp));
}

// A Zo limit: the static impedance of a limit width, remembered with the H, t and Er it was
// formed with.
float LimitZo(Engine& e, int memo, int slot, float u, float t, bool own_flags) {
    const ParameterTable& p = e.parameters;
    const std::array<float, 4> key{u, Input(p, LineType::kMicrostrip, row::kDimensionB), t,
                                   Input(p, LineType::kMicrostrip, row::kPermittivity)};
    ZoLimitMemo& m = e.zo_limit_memo[static_cast<std::size_t>(memo)];
    if (!Remembered(m, key)) {
        const float zo = Evaluate(e.evaluations, own_flags, [&](auto& ev) {
            return StaticLine(ev, Substrate(e, ev), WidthTerms(e, ev, slot, u, t), u).zo;
        });
        Remember(m, key, zo);
    }
    return m.zo;
}

// What the design iteration needs of one width ratio: the static line and the dispersive
// effective permittivity.
struct DispersiveLine {
    Static line;
    float effective_er;
};

template <class Ev, class R>
DispersiveLine Dispersive(Ev& ev, const MicrostripSubstrate<R>& s,
                          const MicrostripWidthTerms<R>& wt, float u) {
    const Static line = StaticLine(ev, s, wt, u);
    return {line, DispersiveEr(ev, s, wt, u, line.effective_er)};
}

// The final evaluation at the stored or designed width: the dispersive line and the loss.
struct Final {
    DispersiveLine at_f;
    float conductor_loss;
};

template <class Ev, class R>
Final FinalEvaluation(Ev& ev, const MicrostripSubstrate<R>& s, const MicrostripWidthTerms<R>& wt,
                      float u, float thickness, float width, float surface_resistance) {
    const DispersiveLine at_f = Dispersive(ev, s, wt, u);
    return {at_f, ConductorLoss(ev, s, wt, u, thickness, width, at_f.line, surface_resistance)};
}

// Drops every microstrip term and Zo limit remembered, as after a change of every input.
void ForgetMicrostripTerms(Engine& e) {
    e.microstrip_frequency_terms.valid = false;
    e.microstrip_terms.valid = false;
    for (auto& memo : e.microstrip_widths)
        memo.valid = false;
    e.zo_limit_memo[kMicrostripUpperZo].valid = false;
    e.zo_limit_memo[kMicrostripLowerZo].valid = false;
}

}  // namespace

void MicrostripStep(Engine& e, bool design, Forming forming) {
    WorkingValues& w = e.work;
    ParameterTable& p = e.parameters;
    const float h_mm = Input(p, LineType::kMicrostrip, row::kDimensionB);
    const Real h = h_mm;
    float& thickness = Input(p, LineType::kMicrostrip, row::kThickness);
    float u = StoredQuotient(Input(p, LineType::kMicrostrip, row::kDimensionA), h_mm);

    // Static Zo limits from the width limits; the narrowest track is evaluated with the
    // thickness at most its own width.
    const float narrow_thickness =
        thickness > Lower(e, row::kDimensionA) ? Lower(e, row::kDimensionA) : thickness;
    const float widest_u = StoredQuotient(Upper(e, row::kDimensionA), h_mm);
    const float narrowest_u = StoredQuotient(Lower(e, row::kDimensionA), h_mm);
    const float limits_thickness = thickness;
    const auto zo_limits = [&](bool own_flags) {
        Upper(e, row::kZo) = LimitZo(e, kMicrostripUpperZo, kUpperLimitWidth, narrowest_u,
                                     narrow_thickness, own_flags);
        Lower(e, row::kZo) =
            LimitZo(e, kMicrostripLowerZo, kLowerLimitWidth, widest_u, limits_thickness, own_flags);
    };
    // Final evaluation at the stored or designed width.
    const auto final_evaluation = [&](bool own_flags) {
        const float width = Input(p, LineType::kMicrostrip, row::kDimensionA);
        return Evaluate(e.evaluations, own_flags, [&](auto& ev) {
            return FinalEvaluation(ev, Substrate(e, ev),
                                   WidthTerms(e, ev, kResultWidth, u, thickness, width), u,
                                   thickness, width, w.surface_resistance);
        });
    };
    const auto forget = [&] { ForgetMicrostripTerms(e); };

    Final r{};
    if (design && !e.edit.metal_changed) {
        WithOneFaultReading(e.evaluations, zo_limits, forget);
        HoldZoWithinShownLimits(e);
        // Fixed-point iteration on u towards the dispersive Zo at the test frequency, from
        // the wide-strip estimate u = eta0 / (2 Zo sqrt(Er)). The loss of each round is not
        // needed: the final evaluation below forms it. The rounds and the final evaluation
        // share one reading of the fault flags; each pass starts from the thickness before.
        const Real zo = Input(p, LineType::kMicrostrip, row::kZo);
        WithOneFaultReading(
            e.evaluations,
            [&](bool own_flags) {
                thickness = limits_thickness;
                u = Store(kFreeSpaceImpedance / (2.0L * zo * w.root_er));
                // u is the single argument of the formulas; the achieved Z stays in extended
                // precision.
                Real z = zo;
                int rounds = 0;
                while (true) {
                    u = Store(u / (zo / z));
                    const DispersiveLine at_f = Evaluate(e.evaluations, own_flags, [&](auto& ev) {
                        return Dispersive(ev, Substrate(e, ev), FormWidth(ev, u, thickness, h_mm),
                                          u);
                    });
                    if (static_cast<Real>(thickness) / h > u) thickness = Store(u * h);
                    z = std::sqrt(static_cast<Real>(at_f.effective_er) / at_f.line.effective_er) *
                        at_f.line.zo;
                    ++rounds;
                    if (ZoConvergence(zo / z) || rounds >= kMaxDesignRounds) break;
                }
                w.design_rounds = rounds;
                Input(p, LineType::kMicrostrip, row::kDimensionA) = Store(u * h);
                r = final_evaluation(own_flags);
            },
            forget);
        e.solved_row = row::kDimensionA;
    } else {
        // The limits and the result: three evaluations, one reading of the fault flags.
        WithOneFaultReading(
            e.evaluations,
            [&](bool own_flags) {
                zo_limits(own_flags);
                if (forming == Forming::kEverything) r = final_evaluation(own_flags);
            },
            forget);
        if (forming == Forming::kLimitsOnly) return;
    }
    w.static_effective_er = r.at_f.line.effective_er;
    w.conductor_loss = r.conductor_loss;
    w.effective_er = r.at_f.effective_er;
    const float zs = r.at_f.line.zo;
    w.static_zo = zs;
    float& zo = Input(p, LineType::kMicrostrip, row::kZo);
    zo = Store(std::sqrt(static_cast<Real>(w.effective_er) / w.static_effective_er) * zs);
    e.electrical_data[MicrostripResult::kDispersionPercent] =
        Store((static_cast<Real>(zo) / zs - 1.0L) * 100.0L);
    w.root_er = StoredRoot(w.effective_er);
    e.electrical_data[MicrostripResult::kEffectiveEr] = w.effective_er;
}

}  // namespace quarven
