// Kirschning and Jansen, "Accurate wide-range design equations for the frequency-dependent
// characteristic of parallel coupled microstrip lines", IEEE Trans. MTT-32, January 1984,
// pp. 83-90, with the corrections of MTT-33, March 1985, p. 288. Their P and Q terms keep
// their names here. u = W/H, g = S/H, fn = f H in GHz mm.
#include "calc/lines/coupled_microstrip.h"

#include "calc/lines/conductor_loss.h"
#include "calc/lines/microstrip_single.h"

namespace quarven::lines {
namespace {

Real Pow(Real base, Real exponent) {
    return std::pow(base, exponent);
}

// The single line of width ratio u: static (Hammerstad and Jensen) and at fn.
struct SingleLine {
    Real zo_static;
    Real er_static;
    Real p1;  // the Kirschning-Jansen dispersion terms the coupled modes share
    Real p2;
    Real p3;
    Real p4;
    Real er_at_f;
    Real r17;  // the exponent of the impedance's dispersion
    Real zo_at_f;
};

SingleLine SingleLineAt(Real u, Real er, Real fn) {
    SingleLine l{};
    l.er_static = MicrostripEffectiveEr(u, er);
    l.zo_static = MicrostripAirZo(u) / std::sqrt(l.er_static);

    // Kirschning and Jansen, "Accurate model for effective dielectric constant of microstrip
    // with validity up to millimetre-wave frequencies", Electronics Letters 18, 1982,
    // pp. 272-273.
    l.p1 = 0.27488L + (0.6315L + 0.525L / Pow(1.0L + 0.0157L * fn, 20.0L)) * u -
           0.065683L * std::exp(-8.7513L * u);
    l.p2 = 0.33622L * (1.0L - std::exp(-0.03442L * er));
    l.p3 = 0.0363L * std::exp(-4.6L * u) * (1.0L - std::exp(-Pow(fn / 38.7L, 4.97L)));
    l.p4 = 1.0L + 2.751L * (1.0L - std::exp(-Pow(er / 15.916L, 8.0L)));
    const Real p = l.p1 * l.p2 * Pow((0.1844L + l.p3 * l.p4) * fn, 1.5763L);
    l.er_at_f = er - (er - l.er_static) / (1.0L + p);

    // Jansen and Kirschning, "Arguments and an accurate model for the power-current
    // formulation of microstrip characteristic impedance", AEU 37, 1983, pp. 108-112.
    const Real er1 = er - 1.0L;
    const Real er1_6 = er1 * er1 * er1 * er1 * er1 * er1;
    const Real r1 = 0.03891L * Pow(er, 1.4L);
    const Real r2 = 0.267L * Pow(u, 7.0L);
    const Real r3 = 4.766L * std::exp(-3.228L * Pow(u, 0.641L));
    const Real r4 = 0.016L + Pow(0.0514L * er, 4.524L);
    const Real r5 = Pow(fn / 28.843L, 12.0L);
    const Real r6 = 22.2L * Pow(u, 1.92L);
    const Real r7 = 1.206L - 0.3144L * std::exp(-r1) * (1.0L - std::exp(-r2));
    const Real r8 =
        1.0L +
        1.275L * (1.0L - std::exp(-0.004625L * r3 * Pow(er, 1.674L) * Pow(fn / 18.365L, 2.745L)));
    const Real r9 = 5.086L * r4 * r5 / (0.3838L + 0.386L * r4) * std::exp(-r6) /
                    (1.0L + 1.2992L * r5) * er1_6 / (1.0L + 10.0L * er1_6);
    const Real r10 = 0.00044L * Pow(er, 2.136L) + 0.0184L;
    const Real f1947 = Pow(fn / 19.47L, 6.0L);
    const Real r11 = f1947 / (1.0L + 0.0962L * f1947);
    const Real r12 = 1.0L / (1.0L + 0.00245L * u * u);
    const Real r13 = 0.9408L * Pow(l.er_at_f, r8) - 0.9603L;
    const Real r14 = (0.9408L - r9) * Pow(l.er_static, r8) - 0.9603L;
    const Real r15 = 0.707L * r10 * Pow(fn / 12.3L, 1.097L);
    const Real r16 = 1.0L + 0.0503L * er * er * r11 * (1.0L - std::exp(-Pow(u / 15.0L, 6.0L)));
    l.r17 = r7 * (1.0L - 1.1241L * r12 / r16 * std::exp(-0.026L * Pow(fn, 1.15656L) - r15));
    l.zo_at_f = l.zo_static * Pow(r13 / r14, l.r17);
    return l;
}

// Q1 .. Q4 of the static impedances, shared by both modes.
Real KjQ4(Real u, Real g, Real& q2) {
    const Real q1 = 0.8695L * Pow(u, 0.194L);
    q2 = 1.0L + 0.7519L * g + 0.189L * Pow(g, 2.31L);
    const Real q3 = 0.1975L + Pow(16.6L + Pow(8.4L / g, 6.0L), -0.387L) +
                    std::log(Pow(g, 10.0L) / (1.0L + Pow(g / 3.4L, 10.0L))) / 241.0L;
    const Real eg = std::exp(-g);
    return 2.0L * q1 / q2 / (eg * Pow(u, q3) + (2.0L - eg) * Pow(u, -q3));
}

struct Mode {
    Real zo;
    Real er;
};

// The static impedance of a mode from the single line's and the mode's permittivity:
// Zo = ZL sqrt(Eeff / Eeff,mode) / (1 - ZL sqrt(Eeff) Q / eta0), ibid. eq. for Zoe(0), Zoo(0).
Real ModeZo(const SingleLine& l, Real mode_er, Real q) {
    return l.zo_static * std::sqrt(l.er_static / mode_er) /
           (1.0L - l.zo_static / kEta0 * std::sqrt(l.er_static) * q);
}

Mode EvenMode(Real u, Real g, Real er, Real fn) {
    const SingleLine l = SingleLineAt(u, er, fn);

    // Static even-mode permittivity: the single line's form at the width v.
    const Real g2 = g * g;
    const Real v = u * (20.0L + g2) / (10.0L + g2) + g * std::exp(-g);
    const Real v4 = v * v * v * v;
    const Real v52 = v / 52.0L;
    const Real v181 = v / 18.1L;
    const Real ae = 1.0L + std::log((v4 + v52 * v52) / (v4 + 0.432L)) / 49.0L +
                    std::log(1.0L + v181 * v181 * v181) / 18.7L;
    const Real be = 0.564L * Pow((er - 0.9L) / (er + 3.0L), 0.053L);
    const Real er_static =
        (er + 1.0L) / 2.0L + (er - 1.0L) / 2.0L * Pow(1.0L + 10.0L / v, -ae * be);
    Real q2 = 0;
    const Real q4 = KjQ4(u, g, q2);
    const Real zo_static = ModeZo(l, er_static, q4);

    // Dispersion of the permittivity, P5 .. P7 and Fe.
    const Real p5 = 0.334L * std::exp(-3.3L * Pow(er / 15.0L, 3.0L)) + 0.746L;
    const Real p6 = p5 * std::exp(-Pow(fn / 18.0L, 0.368L));
    const Real p7 = 1.0L + 4.069L * p6 * Pow(g, 0.479L) *
                               std::exp(-1.347L * Pow(g, 0.595L) - 0.17L * Pow(g, 2.5L));
    const Real fe = l.p1 * l.p2 * Pow((l.p3 * l.p4 + 0.1844L * p7) * fn, 1.5763L);
    const Real er_at_f = er - (er - er_static) / (1.0L + fe);

    // Dispersion of the impedance, Q11 .. Q21, Re, qe, pe, de and Ce.
    const Real er1 = er - 1.0L;
    const Real er1_6 = er1 * er1 * er1 * er1 * er1 * er1;
    const Real q11 = 0.893L * (1.0L - 0.3L / (1.0L + 0.7L * er1));
    const Real f20 = Pow(fn / 20.0L, 4.91L);
    const Real q12 = 2.121L * f20 / (1.0L + q11 * f20) * std::exp(-2.87L * g) * Pow(g, 0.902L);
    const Real q13 = 1.0L + 0.038L * Pow(er / 8.0L, 5.1L);
    const Real er15 = Pow(er / 15.0L, 4.0L);
    const Real q14 = 1.0L + 1.203L * er15 / (1.0L + er15);
    const Real q15 = 1.887L * std::exp(-1.5L * Pow(g, 0.84L)) * Pow(g, q14) /
                     (1.0L + 0.41L * Pow(fn / 15.0L, 3.0L) * Pow(u, 2.0L / q13) /
                                 (0.125L + Pow(u, 1.626L / q13)));
    const Real q16 = q15 * (1.0L + 9.0L / (1.0L + 0.403L * er1 * er1));
    const Real q17 = 0.394L * (1.0L - std::exp(-1.47L * Pow(u / 7.0L, 0.672L))) *
                     (1.0L - std::exp(-4.25L * Pow(fn / 20.0L, 1.87L)));
    const Real q18 =
        0.61L * (1.0L - std::exp(-2.13L * Pow(u / 8.0L, 1.593L))) / (1.0L + 6.544L * Pow(g, 4.17L));
    const Real q19 =
        0.21L * g2 * g2 /
        ((1.0L + 0.18L * Pow(g, 4.9L)) * (1.0L + 0.1L * u * u) * (1.0L + Pow(fn / 24.0L, 3.0L)));
    const Real q20 = q19 * (0.09L + 1.0L / (1.0L + 0.1L * Pow(er1, 2.7L)));
    const Real u25 = Pow(u, 2.5L);
    const Real q21 = std::fabs(1.0L - 42.54L * Pow(g, 0.133L) * std::exp(-0.812L * g) * u25 /
                                          (1.0L + 0.033L * u25));
    const Real re = Pow(fn / 28.843L, 12.0L);
    const Real qe = 0.016L + Pow(0.0514L * er * q21, 4.524L);
    const Real pe = 4.766L * std::exp(-3.228L * Pow(u, 0.641L));
    const Real de = 5.086L * qe * re / (0.3838L + 0.386L * qe) * std::exp(-22.2L * Pow(u, 1.92L)) /
                    (1.0L + 1.2992L * re) * er1_6 / (1.0L + 10.0L * er1_6);
    const Real ce =
        1.0L +
        1.275L * (1.0L - std::exp(-0.004625L * pe * Pow(er, 1.674L) * Pow(fn / 18.365L, 2.745L))) -
        q12 + q16 - q17 + q18 + q20;
    const Real ratio =
        (0.9408L * Pow(er_at_f, ce) - 0.9603L) / ((0.9408L - de) * Pow(er_static, ce) - 0.9603L);
    return {zo_static * Pow(ratio, l.r17), er_at_f};
}

Mode OddMode(Real u, Real g, Real er, Real fn) {
    const SingleLine l = SingleLineAt(u, er, fn);

    // Static odd-mode permittivity.
    const Real ao = 0.7287L * (l.er_static - (er + 1.0L) / 2.0L) * (1.0L - std::exp(-0.179L * u));
    const Real bo = 0.747L * er / (0.15L + er);
    const Real co = bo - (bo - 0.207L) * std::exp(-0.414L * u);
    const Real d = 0.593L + 0.694L * std::exp(-0.562L * u);
    const Real er_static =
        ((er + 1.0L) / 2.0L + ao - l.er_static) * std::exp(-co * Pow(g, d)) + l.er_static;

    // Static odd-mode impedance, Q5 .. Q10.
    Real q2 = 0;
    const Real q4 = KjQ4(u, g, q2);
    const Real q5 = 1.794L + 1.14L * std::log(1.0L + 0.638L / (g + 0.517L * Pow(g, 2.43L)));
    const Real q6 = 0.2305L + std::log(Pow(g, 10.0L) / (1.0L + Pow(g / 5.8L, 10.0L))) / 281.3L +
                    std::log(1.0L + 0.598L * Pow(g, 1.154L)) / 5.1L;
    const Real q7 = (10.0L + 190.0L * g * g) / (1.0L + 82.3L * g * g * g);
    const Real q8 = std::exp(-6.5L - 0.95L * std::log(g) - Pow(g / 0.15L, 5.0L));
    const Real q9 = std::log(q7) * (q8 + 1.0L / 16.5L);
    const Real q10 = q4 - q5 / q2 * std::exp(q6 * std::log(u) / Pow(u, q9));
    const Real zo_static = ModeZo(l, er_static, q10);

    // Dispersion of the permittivity, P8 .. P15 and Fo.
    const Real er1 = er - 1.0L;
    const Real p8 = 0.7168L * (1.0L + 1.076L / (1.0L + 0.0576L * er1));
    const Real p9 = p8 - 0.7913L * (1.0L - std::exp(-Pow(fn / 20.0L, 1.424L))) *
                             std::atan(2.481L * Pow(er / 8.0L, 0.946L));
    const Real p10 = 0.242L * Pow(er1, 0.55L);
    const Real p11 =
        0.6366L * (std::exp(-0.3401L * fn) - 1.0L) * std::atan(1.263L * Pow(u / 3.0L, 1.629L));
    const Real p12 = p9 + (1.0L - p9) / (1.0L + 1.183L * Pow(u, 1.376L));
    const Real p13 = 1.695L * p10 / (0.414L + 1.605L * p10);
    const Real p14 = 0.8928L + 0.1072L * (1.0L - std::exp(-0.42L * Pow(fn / 20.0L, 3.215L)));
    const Real p15 =
        std::fabs(1.0L - 0.8928L * (1.0L + p11) * p12 * std::exp(-p13 * Pow(g, 1.092L)) / p14);
    const Real fo = l.p1 * l.p2 * Pow((l.p3 * l.p4 + 0.1844L) * fn * p15, 1.5763L);
    const Real er_at_f = er - (er - er_static) / (1.0L + fo);

    // Dispersion of the impedance, Q22 .. Q29.
    const Real er1_15 = Pow(er1, 1.5L);
    const Real er1_3 = er1 * er1 * er1;
    const Real er13 = Pow(er1 / 13.0L, 12.0L);
    const Real q29 = 15.16L / (1.0L + 0.196L * er1 * er1);
    const Real q28 = 0.149L * er1_3 / (94.5L + 0.038L * er1_3);
    const Real q27 = 0.4L * Pow(g, 0.84L) * (1.0L + 2.5L * er1_15 / (5.0L + er1_15));
    const Real q26 = 30.0L - 22.2L * er13 / (1.0L + 3.0L * er13) - q29;
    const Real q25 =
        0.3L * fn * fn / (10.0L + fn * fn) * (1.0L + 2.333L * er1 * er1 / (5.0L + er1 * er1));
    const Real u894 = Pow(u, 0.894L);
    const Real q24 =
        2.506L * q28 * u894 / (3.575L + u894) * Pow((1.0L + 1.3L * u) * fn / 99.25L, 4.29L);
    const Real q23 = 1.0L + 0.005L * fn * q27 /
                                ((1.0L + 0.812L * Pow(fn / 15.0L, 1.9L)) * (1.0L + 0.025L * u * u));
    const Real q22 = 0.925L * Pow(fn / q26, 1.536L) / (1.0L + 0.3L * Pow(fn / 30.0L, 1.536L));
    const Real zo_at_f = l.zo_at_f + (zo_static * Pow(er_at_f / er_static, q22) - l.zo_at_f * q23) /
                                         (1.0L + q24 + Pow(0.46L * g, 2.2L) * q25);
    return {zo_at_f, er_at_f};
}

}  // namespace

CoupledModes CoupledMicrostripModes(Real w, Real s, Real h, Real t, Real er, Real freq_mhz) {
    const Real u = w / h;
    const Real g = s / h;
    const Real fn = freq_mhz / 1000.0L * h;

    // Jansen, "High-speed computation of single and coupled microstrip parameters including
    // dispersion, high-order modes, loss and finite strip thickness", IEEE Trans. MTT-26,
    // 1978, pp. 75-82: the single line's widening du (Hammerstad and Jensen's, in the
    // dielectric) is shared by the even mode, du_e = du (1 - 0.5 exp(-0.69 du / dt)), and the
    // odd mode adds the walls of the gap, du_o = du_e + dt, with dt = T / (g Er).
    Real ue = u;
    Real uo = u;
    const Real big_t = t / h;
    if (big_t > 0.0L) {
        const Real du = MicrostripThicknessWidening(u, big_t, er).in_dielectric;
        const Real dt = big_t / (g * er);
        const Real due = du * (1.0L - 0.5L * std::exp(-0.69L * du / dt));
        ue = u + due;
        uo = u + due + dt;
    }
    const Mode even = EvenMode(ue, g, er, fn);
    const Mode odd = OddMode(uo, g, er, fn);
    return {even.zo, odd.zo, even.er, odd.er};
}

LineResult CoupledMicrostrip(const LineInput& in) {
    const CoupledModes m =
        CoupledMicrostripModes(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er, in.freq_mhz);
    const ModePair loss = WheelerConductorLoss(
        in, {m.even_zo, m.odd_zo}, 1, [](Real w, Real s, Real h, Real t) -> ModePair {
            const CoupledModes air = CoupledMicrostripModes(w, s, h, t, 1.0L, 0.0L);
            return {air.even_zo, air.odd_zo};
        });
    const Real f_hz = static_cast<Real>(in.freq_mhz) * 1e6L;
    LineResult r;
    r.even = {Store(m.even_zo), Store(m.even_er), Store(loss.even * kDbPerNeper),
              Store(DielectricLoss(f_hz, in.er, m.even_er, in.tand) * kDbPerNeper)};
    r.odd = {Store(m.odd_zo), Store(m.odd_er), Store(loss.odd * kDbPerNeper),
             Store(DielectricLoss(f_hz, in.er, m.odd_er, in.tand) * kDbPerNeper)};
    r.zdiff_ohm = Store(2.0L * m.odd_zo);
    r.zcomm_ohm = Store(m.even_zo / 2.0L);
    r.coupling = Store((m.even_zo - m.odd_zo) / (m.even_zo + m.odd_zo));
    return r;
}

}  // namespace quarven::lines
