// Kirschning and Jansen, "Accurate wide-range design equations for the frequency-dependent
// characteristic of parallel coupled microstrip lines", IEEE Trans. MTT-32, January 1984,
// pp. 83-90, and their corrections, MTT-33, March 1985, p. 288; their P and Q terms keep
// their names here. The note of corrections itself was not at hand: the equations are those
// of the reprint in the Qucs technical documentation ("Parallel coupled microstrip lines",
// which gives both papers as its source), read as formulas, term by term. In the even mode's
// impedance dispersion the ratio is formed on the single line's permittivities (static and
// at fn), not the even mode's own: the other reading moves Zeven by 1.9 % at fn = 12
// GHz mm (W/H = S/H = 0.1, Er = 18). u = W/H, g = S/H, fn = f H in GHz mm.
#include "calc/lines/coupled_microstrip.h"

#include "calc/lines/conductor_loss.h"
#include "calc/lines/microstrip_single.h"

namespace quarven::lines {
namespace {

// A power of a positive base as exp(y ln x): the same to a few units in the last place of a
// double, at about half the cost of glibc's pow (which rounds correctly). A base of 0 gives
// 0 for the positive exponents it meets here, as pow does.
template <class T, class E>
auto Pow(T base, E exponent) {
    return Exp(exponent * Log(base));
}

template <class T, class E>
auto PowOfLog(T log_base, E exponent) {
    return Exp(exponent * log_base);
}

// Whole powers as products, which cost a few multiplications where exp costs tens: x^3,
// x^4, x^6, x^10 and x^12 of the model's ratios. Each differs from exp(n ln x) by a few units in
// the last place of a double, far below the single that is stored.
template <class T>
T Cube(T x) {
    return x * x * x;
}
template <class T>
T Fourth(T x) {
    const T x2 = x * x;
    return x2 * x2;
}
template <class T>
T Sixth(T x) {
    const T x3 = x * x * x;
    return x3 * x3;
}
template <class T>
T Tenth(T x) {
    const T x2 = x * x;
    const T x4 = x2 * x2;
    return x4 * x4 * x2;
}
template <class T>
T Twelfth(T x) {
    const T x6 = Sixth(x);
    return x6 * x6;
}

// The terms of the static impedances that depend on the gap alone, Q2, Q3 and Q5 .. Q9:
// formed once for a cross-section, and shared by both modes and by the air-filled
// evaluations of the thickness correction.
template <class T>
struct GapTermsT {
    T q2;
    T q3;
    T q5;
    T q6;
    T q9;
    T eg;  // exp(-g), in Q4 and in the even mode's width v
    T lg;  // ln g, which the modes' dispersion takes too
};

using GapTerms = GapTermsT<Real>;

template <class T>
GapTermsT<T> GapTermsOf(T g, T lg) {
    GapTermsT<T> t{};
    t.lg = lg;
    t.eg = Exp(-g);
    t.q2 = 1.0 + 0.7519 * g + 0.189 * PowOfLog(lg, 2.31);
    const T g10 = Tenth(g);
    t.q3 = 0.1975 + Pow(16.6 + Sixth(8.4 / g), -0.387) + Log(g10 / (1.0 + Tenth(g / 3.4))) / 241.0;
    t.q5 = 1.794 + 1.14 * Log(1.0 + 0.638 / (g + 0.517 * PowOfLog(lg, 2.43)));
    t.q6 = 0.2305 + Log(g10 / (1.0 + Tenth(g / 5.8))) / 281.3 +
           Log(1.0 + 0.598 * PowOfLog(lg, 1.154)) / 5.1;
    const T q7 = (10.0 + 190.0 * g * g) / (1.0 + 82.3 * g * g * g);
    const T q8 = Exp(-6.5 - 0.95 * lg - Fourth(g / 0.15) * (g / 0.15));
    t.q9 = Log(q7) * (q8 + 1.0 / 16.5);
    return t;
}

// Q4 of the even mode's static impedance, and Q10 of the odd mode's.
template <class T>
T KjQ4(T lu, const GapTermsT<T>& t) {
    const T q1 = 0.8695 * PowOfLog(lu, 0.194);
    const T uq3 = PowOfLog(lu, t.q3);
    return 2.0 * q1 / t.q2 / (t.eg * uq3 + (2.0 - t.eg) / uq3);
}
template <class T>
T KjQ10(T lu, T q4, const GapTermsT<T>& t) {
    return q4 - t.q5 / t.q2 * Exp(t.q6 * lu / PowOfLog(lu, t.q9));
}

// The arguments of the model with their logarithms, formed once: the powers of u, g, Er,
// Er - 1 and fn with constant exponents, some fifty of them, are then one exp each, about a
// third of the cost of a pow. (A logarithm of 0, for Er = 1 or fn = 0, is -inf, and the
// power of it 0, as it should be for the positive exponents used.)
struct Args {
    Real u;
    Real g;
    Real er;
    Real fn;
    Real lu;
    Real lg;
    Real ler;
    Real ler1;
    Real lfn;
    Real g084;  // g^0.84, in Q15 and Q27
    const GapTerms* gap;
};

// The single line of width ratio u: static (Hammerstad and Jensen) and at fn.
struct SingleLine {
    Real b;  // Hammerstad and Jensen's b(Er), shared with the even mode's permittivity
    Real zo_static;
    Real er_static;
    Real p1;  // the Kirschning-Jansen dispersion terms the coupled modes share
    Real p2;
    Real p3;
    Real p4;
    Real er_at_f;
    Real r17;  // the exponent of the impedance's dispersion
    Real zo_at_f;
    // Terms the even mode's impedance dispersion repeats: R3 (its pe), R5 (its re), R8 (the
    // first part of its Ce), exp(-R6) and (Er - 1)^6 / (1 + 10 (Er - 1)^6).
    Real r3;
    Real r5;
    Real r8;
    Real exp_r6;
    Real er1_6_share;
    Real log_er_at_f;  // the logarithms of er_at_f and er_static
    Real log_er_static;
};

SingleLine SingleLineAt(const Args& a) {
    const Real u = a.u;
    const Real er = a.er;
    const Real fn = a.fn;
    SingleLine l{};
    l.b = MicrostripPermittivityB(er);
    l.er_static = MicrostripEffectiveEr(u, er, l.b);
    l.zo_static = MicrostripAirZoOfLog(u, a.lu) / std::sqrt(l.er_static);
    if (fn <= 0.0) {
        // Static: every dispersion term below vanishes (the ratios become 1).
        l.er_at_f = l.er_static;
        l.zo_at_f = l.zo_static;
        return l;
    }

    // Kirschning and Jansen, "Accurate model for effective dielectric constant of microstrip
    // with validity up to millimetre-wave frequencies", Electronics Letters 18, 1982,
    // pp. 272-273.
    const Real fn4 = Fourth(1.0 + 0.0157 * fn);  // (1 + 0.0157 fn)^20 = fn4^5
    l.p1 = 0.27488 + (0.6315 + 0.525 / (Fourth(fn4) * fn4)) * u - 0.065683 * std::exp(-8.7513 * u);
    l.p2 = 0.33622 * (1.0 - std::exp(-0.03442 * er));
    l.p3 = 0.0363 * std::exp(-4.6 * u) * (1.0 - std::exp(-PowOfLog(a.lfn - std::log(38.7), 4.97)));
    const Real er_p4 = Fourth(er / 15.916);
    l.p4 = 1.0 + 2.751 * (1.0 - std::exp(-er_p4 * er_p4));
    const Real p = l.p1 * l.p2 * PowOfLog(std::log(0.1844 + l.p3 * l.p4) + a.lfn, 1.5763);
    l.er_at_f = er - (er - l.er_static) / (1.0 + p);

    // Jansen and Kirschning, "Arguments and an accurate model for the power-current
    // formulation of microstrip characteristic impedance", AEU 37, 1983, pp. 108-112.
    const Real er1 = er - 1.0;
    const Real er1_6 = Sixth(er1);
    l.er1_6_share = er1_6 / (1.0 + 10.0 * er1_6);
    const Real r1 = 0.03891 * PowOfLog(a.ler, 1.4);
    const Real r2 = 0.267 * Sixth(u) * u;
    l.r3 = 4.766 * std::exp(-3.228 * PowOfLog(a.lu, 0.641));
    const Real r4 = 0.016 + PowOfLog(a.ler + std::log(0.0514), 4.524);
    l.r5 = Twelfth(fn / 28.843);
    l.exp_r6 = std::exp(-22.2 * PowOfLog(a.lu, 1.92));
    const Real r7 = 1.206 - 0.3144 * std::exp(-r1) * (1.0 - std::exp(-r2));
    l.r8 = 1.0 +
           1.275 * (1.0 - std::exp(-0.004625 * l.r3 *
                                   std::exp(1.674 * a.ler + 2.745 * (a.lfn - std::log(18.365)))));
    const Real r9 = 5.086 * r4 * l.r5 / (0.3838 + 0.386 * r4) * l.exp_r6 / (1.0 + 1.2992 * l.r5) *
                    l.er1_6_share;
    const Real r10 = 0.00044 * PowOfLog(a.ler, 2.136) + 0.0184;
    const Real f1947 = Sixth(fn / 19.47);
    const Real r11 = f1947 / (1.0 + 0.0962 * f1947);
    const Real r12 = 1.0 / (1.0 + 0.00245 * u * u);
    l.log_er_at_f = std::log(l.er_at_f);
    l.log_er_static = std::log(l.er_static);
    const Real r13 = 0.9408 * PowOfLog(l.log_er_at_f, l.r8) - 0.9603;
    const Real r14 = (0.9408 - r9) * PowOfLog(l.log_er_static, l.r8) - 0.9603;
    const Real r15 = 0.707 * r10 * PowOfLog(a.lfn - std::log(12.3), 1.097);
    const Real r16 = 1.0 + 0.0503 * er * er * r11 * (1.0 - std::exp(-Sixth(u / 15.0)));
    l.r17 = r7 * (1.0 - 1.1241 * r12 / r16 * std::exp(-0.026 * PowOfLog(a.lfn, 1.15656) - r15));
    l.zo_at_f = l.zo_static * Pow(r13 / r14, l.r17);
    return l;
}

struct Mode {
    Real zo;
    Real er;
};

// The static impedance of a mode from the single line's and the mode's permittivity:
// Zo = ZL sqrt(Eeff / Eeff,mode) / (1 - ZL sqrt(Eeff) Q / eta0), ibid. eq. for Zoe(0), Zoo(0).
Real ModeZo(const SingleLine& l, Real mode_er, Real q) {
    return l.zo_static * std::sqrt(l.er_static / mode_er) /
           (1.0 - l.zo_static / kEta0 * std::sqrt(l.er_static) * q);
}

Mode EvenMode(const Args& a, const SingleLine& l, Real q4) {
    const Real u = a.u;
    const Real g = a.g;
    const Real er = a.er;
    const Real fn = a.fn;

    // Static even-mode permittivity: the single line's form at the width v.
    const Real g2 = g * g;
    const Real v = u * (20.0 + g2) / (10.0 + g2) + g * a.gap->eg;
    const Real er_static = MicrostripEffectiveEr(v, er, l.b);
    const Real zo_static = ModeZo(l, er_static, q4);
    if (fn <= 0.0) return {zo_static, er_static};

    // Dispersion of the permittivity, P5 .. P7 and Fe.
    const Real er15_3 = Cube(er / 15.0);
    const Real p5 = 0.334 * std::exp(-3.3 * er15_3) + 0.746;
    const Real p6 = p5 * std::exp(-PowOfLog(a.lfn - std::log(18.0), 0.368));
    const Real p7 =
        1.0 + 4.069 * p6 *
                  std::exp(0.479 * a.lg - 1.347 * PowOfLog(a.lg, 0.595) - 0.17 * g2 * std::sqrt(g));
    const Real fe = l.p1 * l.p2 * PowOfLog(std::log(l.p3 * l.p4 + 0.1844 * p7) + a.lfn, 1.5763);
    const Real er_at_f = er - (er - er_static) / (1.0 + fe);

    // Dispersion of the impedance, Q11 .. Q21, Re, qe, pe, de and Ce.
    const Real er1 = er - 1.0;
    const Real q11 = 0.893 * (1.0 - 0.3 / (1.0 + 0.7 * er1));
    const Real f20 = PowOfLog(a.lfn - std::log(20.0), 4.91);
    const Real q12 = 2.121 * f20 / (1.0 + q11 * f20) * std::exp(0.902 * a.lg - 2.87 * g);
    const Real q13 = 1.0 + 0.038 * PowOfLog(a.ler - std::log(8.0), 5.1);
    const Real er15 = er15_3 * (er / 15.0);
    const Real q14 = 1.0 + 1.203 * er15 / (1.0 + er15);
    const Real q15 = 1.887 * std::exp(q14 * a.lg - 1.5 * a.g084) /
                     (1.0 + 0.41 * Cube(fn / 15.0) * PowOfLog(a.lu, 2.0 / q13) /
                                (0.125 + PowOfLog(a.lu, 1.626 / q13)));
    const Real q16 = q15 * (1.0 + 9.0 / (1.0 + 0.403 * er1 * er1));
    const Real q17 = 0.394 * (1.0 - std::exp(-1.47 * PowOfLog(a.lu - std::log(7.0), 0.672))) *
                     (1.0 - std::exp(-4.25 * PowOfLog(a.lfn - std::log(20.0), 1.87)));
    const Real q18 = 0.61 * (1.0 - std::exp(-2.13 * PowOfLog(a.lu - std::log(8.0), 1.593))) /
                     (1.0 + 6.544 * PowOfLog(a.lg, 4.17));
    const Real q19 =
        0.21 * g2 * g2 /
        ((1.0 + 0.18 * PowOfLog(a.lg, 4.9)) * (1.0 + 0.1 * u * u) * (1.0 + Cube(fn / 24.0)));
    const Real q20 = q19 * (0.09 + 1.0 / (1.0 + 0.1 * PowOfLog(a.ler1, 2.7)));
    const Real u25 = u * u * std::sqrt(u);
    const Real q21 =
        std::fabs(1.0 - 42.54 * std::exp(0.133 * a.lg - 0.812 * g) * u25 / (1.0 + 0.033 * u25));
    // re, pe and the first term of Ce are the single line's R5, R3 and R8.
    const Real qe = 0.016 + Pow(0.0514 * er * q21, 4.524);
    const Real de = 5.086 * qe * l.r5 / (0.3838 + 0.386 * qe) * l.exp_r6 / (1.0 + 1.2992 * l.r5) *
                    l.er1_6_share;
    const Real ce = l.r8 - q12 + q16 - q17 + q18 + q20;
    // The ratio is formed on the single line's permittivities, static and at fn, as in the
    // single line's impedance dispersion with R8 and R9 replaced by Ce and de.
    const Real ratio = (0.9408 * PowOfLog(l.log_er_at_f, ce) - 0.9603) /
                       ((0.9408 - de) * PowOfLog(l.log_er_static, ce) - 0.9603);
    return {zo_static * Pow(ratio, l.r17), er_at_f};
}

Mode OddMode(const Args& a, const SingleLine& l, Real q10) {
    const Real u = a.u;
    const Real er = a.er;
    const Real fn = a.fn;

    // Static odd-mode permittivity.
    const Real ao = 0.7287 * (l.er_static - (er + 1.0) / 2.0) * (1.0 - std::exp(-0.179 * u));
    const Real bo = 0.747 * er / (0.15 + er);
    const Real co = bo - (bo - 0.207) * std::exp(-0.414 * u);
    const Real d = 0.593 + 0.694 * std::exp(-0.562 * u);
    const Real er_static =
        ((er + 1.0) / 2.0 + ao - l.er_static) * std::exp(-co * PowOfLog(a.lg, d)) + l.er_static;

    // Static odd-mode impedance, Q10.
    const Real zo_static = ModeZo(l, er_static, q10);
    if (fn <= 0.0) return {zo_static, er_static};

    // Dispersion of the permittivity, P8 .. P15 and Fo.
    const Real er1 = er - 1.0;
    const Real p8 = 0.7168 * (1.0 + 1.076 / (1.0 + 0.0576 * er1));
    const Real p9 = p8 - 0.7913 * (1.0 - std::exp(-PowOfLog(a.lfn - std::log(20.0), 1.424))) *
                             std::atan(2.481 * PowOfLog(a.ler - std::log(8.0), 0.946));
    const Real p10 = 0.242 * PowOfLog(a.ler1, 0.55);
    const Real p11 = 0.6366 * (std::exp(-0.3401 * fn) - 1.0) *
                     std::atan(1.263 * PowOfLog(a.lu - std::log(3.0), 1.629));
    const Real p12 = p9 + (1.0 - p9) / (1.0 + 1.183 * PowOfLog(a.lu, 1.376));
    const Real p13 = 1.695 * p10 / (0.414 + 1.605 * p10);
    const Real p14 =
        0.8928 + 0.1072 * (1.0 - std::exp(-0.42 * PowOfLog(a.lfn - std::log(20.0), 3.215)));
    const Real p15 =
        std::fabs(1.0 - 0.8928 * (1.0 + p11) * p12 * std::exp(-p13 * PowOfLog(a.lg, 1.092)) / p14);
    const Real fo = l.p1 * l.p2 * PowOfLog(std::log((l.p3 * l.p4 + 0.1844) * p15) + a.lfn, 1.5763);
    const Real er_at_f = er - (er - er_static) / (1.0 + fo);

    // Dispersion of the impedance, Q22 .. Q29.
    const Real er1_15 = er1 * std::sqrt(er1);
    const Real er1_3 = er1 * er1 * er1;
    const Real er13 = Twelfth(er1 / 13.0);
    const Real q29 = 15.16 / (1.0 + 0.196 * er1 * er1);
    const Real q28 = 0.149 * er1_3 / (94.5 + 0.038 * er1_3);
    const Real q27 = 0.4 * a.g084 * (1.0 + 2.5 * er1_15 / (5.0 + er1_15));
    const Real q26 = 30.0 - 22.2 * er13 / (1.0 + 3.0 * er13) - q29;
    const Real q25 =
        0.3 * fn * fn / (10.0 + fn * fn) * (1.0 + 2.333 * er1 * er1 / (5.0 + er1 * er1));
    const Real u894 = PowOfLog(a.lu, 0.894);
    const Real q24 = 2.506 * q28 * u894 / (3.575 + u894) *
                     PowOfLog(std::log((1.0 + 1.3 * u) / 99.25) + a.lfn, 4.29);
    const Real q23 =
        1.0 + 0.005 * fn * q27 /
                  ((1.0 + 0.812 * PowOfLog(a.lfn - std::log(15.0), 1.9)) * (1.0 + 0.025 * u * u));
    const Real q22 = 0.925 * PowOfLog(a.lfn - std::log(q26), 1.536) /
                     (1.0 + 0.3 * PowOfLog(a.lfn - std::log(30.0), 1.536));
    const Real zo_at_f = l.zo_at_f + (zo_static * Pow(er_at_f / er_static, q22) - l.zo_at_f * q23) /
                                         (1.0 + q24 + PowOfLog(a.lg + std::log(0.46), 2.2) * q25);
    return {zo_at_f, er_at_f};
}

}  // namespace

namespace {

// The static impedances of a pair of modes in air.
template <class T>
struct AirPair {
    T even;
    T odd;
};

// Both modes of zero-thickness tracks of width ratio u, on the single line of the same width,
// and their static impedances in air (Eeff = 1), Zo = Z01 / (1 - Z01 Q / eta0), which share
// the single line's Z01 and the modes' Q4 and Q10.
struct ModesAndAir {
    CoupledModes modes;
    AirPair<Real> air;
};
ModesAndAir ModesAt(Real u, Real g, Real er, Real fn, const GapTerms& gap) {
    const Real lu = std::log(u);
    const Real lg = gap.lg;
    const Args args{
        u,   g, er, fn, lu, lg, std::log(er), std::log(er - 1.0), std::log(fn), PowOfLog(lg, 0.84),
        &gap};
    const SingleLine l = SingleLineAt(args);
    const Real q4 = KjQ4(lu, gap);
    const Real q10 = KjQ10(lu, q4, gap);
    const Mode even = EvenMode(args, l, q4);
    const Mode odd = OddMode(args, l, q10);
    const Real z01 = l.zo_static * std::sqrt(l.er_static);
    return {{even.zo, odd.zo, even.er, odd.er},
            {z01 / (1.0 - z01 / kEta0 * q4), z01 / (1.0 - z01 / kEta0 * q10)}};
}

// The static impedances of both modes in air alone.
template <class T>
AirPair<T> AirModes(T u, const GapTermsT<T>& gap) {
    const T lu = Log(u);
    const T z01 = MicrostripAirZoOfLog(u, lu);
    const T q4 = KjQ4(lu, gap);
    const T q10 = KjQ10(lu, q4, gap);
    return {z01 / (1.0 - z01 / kEta0 * q4), z01 / (1.0 - z01 / kEta0 * q10)};
}

// Jansen, "High-speed computation of single and coupled microstrip parameters including
// dispersion, high-order modes, loss and finite strip thickness", IEEE Trans. MTT-26, 1978,
// pp. 75-82: the single line's widening du (Hammerstad and Jensen's) is shared by the pair as
// du_e = du (1 - 0.5 exp(-0.69 du / dt)), with dt = 2 t H / (S Er) in lengths, as the Qucs
// technical documentation reprints it, so dt / H = 2 T / (g Er) in the model's ratios.
// (Without the factor 2 the even mode reads up to 1.7 % low against the field with metal
// t = H/20; with it, 1.1 %.)
template <class T>
T JansenWidening(T du, T g, T thickness_ratio, Real er) {
    const T dt = 2.0 * thickness_ratio / (g * er);
    return du * (1.0 - 0.5 * Exp(-0.69 * du / dt));
}

// The odd mode's capacitance of the facing walls of the gap, 2 e0 t / S per track, in units of
// e0 (the impedances below are formed as eta0 / sqrt(C C_air) with C in units of e0 c).
template <class T>
T GapWalls(T t, T s) {
    return 2.0 * t / s;
}

// The static section of metal t > 0 in air (Er = 1): the gap's terms, Hammerstad and
// Jensen's widening in air du1, the modes of the track widened by Jansen's rule (the
// air-filled line of the thickness correction below) and the same with the odd mode's walls
// (the whole section in air, the line of Wheeler's rule). With Dual dimensions it gives the
// derivatives too; its value parts are then the same doubles as with Real dimensions.
template <class T>
struct AirSection {
    GapTermsT<T> gap;
    T du1;
    AirPair<T> widened;
    AirPair<T> with_walls;
};

template <class T>
AirSection<T> AirFilledSection(T w, T s, T h, T t) {
    const T u = w / h;
    const T g = s / h;
    const T big_t = t / h;
    AirSection<T> air{};
    air.gap = GapTermsOf(g, Log(g));
    air.du1 = MicrostripAirWidening(u, big_t);
    air.widened = AirModes(u + JansenWidening(air.du1, g, big_t, 1.0), air.gap);
    // In air the walls add alike to the capacitances with and without the substrate.
    air.with_walls = air.widened;
    air.with_walls.odd = kEta0 / (kEta0 / air.widened.odd + GapWalls(t, s));
    return air;
}

AirPair<Real> ValuesOf(const AirPair<Dual>& p) {
    return {p.even.value, p.odd.value};
}
AirSection<Real> ValuesOf(const AirSection<Dual>& a) {
    const GapTermsT<Dual>& d = a.gap;
    return {{d.q2.value, d.q3.value, d.q5.value, d.q6.value, d.q9.value, d.eg.value, d.lg.value},
            a.du1.value,
            ValuesOf(a.widened),
            ValuesOf(a.with_walls)};
}

// The modes with metal of thickness t > 0, given the section's air-filled terms.
CoupledModes ThickModes(Real w, Real s, Real h, Real t, Real er, Real freq_mhz,
                        const AirSection<Real>& air) {
    const Real u = w / h;
    const Real g = s / h;
    const Real fn = freq_mhz / 1000.0 * h;
    const Real big_t = t / h;
    // Metal of thickness t, measured against the field solution (see the accuracy table):
    // both modes take Jansen's even-mode widening, in the manner of Hammerstad and Jensen's
    // single line: the impedance is that of the track widened in the dielectric (du_e with
    // Er), and the permittivity falls by the square of the air-filled impedances of the track
    // widened in air and in the dielectric, Eeff = Eeff(ur) (Z_air(u1) / Z_air(ur))^2.
    // In air, statically (the air-filled line of Wheeler's rule), the track is widened alike
    // in both (dur = du1) and the filled line is the air-filled one.
    const bool in_air = er == 1.0 && fn <= 0.0;
    ModesAndAir at_r{};
    if (in_air) {
        at_r.air = air.widened;
        at_r.modes = {at_r.air.even, at_r.air.odd, 1.0, 1.0};
    } else {
        const Real ur = u + JansenWidening(MicrostripDielectricWidening(air.du1, er), g, big_t, er);
        at_r = ModesAt(ur, g, er, fn, air.gap);
    }
    const AirPair<Real> air_r = at_r.air;
    const CoupledModes filled = at_r.modes;
    const AirPair<Real> air_1 = air.widened;
    const Real even_ratio = air_1.even / air_r.even;
    const Real odd_ratio = air_1.odd / air_r.odd;
    CoupledModes m{filled.even_zo, filled.odd_zo, filled.even_er * even_ratio * even_ratio,
                   filled.odd_er * odd_ratio * odd_ratio};
    // The odd mode's field between the facing walls of the gap, in air: the parallel-plate
    // capacitance 2 e0 t / S of each track to the gap's midplane (Garg and Bahl,
    // "Characteristics of coupled microstriplines", IEEE Trans. MTT-27, 1979, pp. 700-705),
    // added to the capacitances with and without the substrate. (Jansen's own odd-mode term,
    // the widening dt = T / (g Er), gives this field the weight of the dielectric's and is
    // 15 % high in Zodd at t = S against the field.)
    const Real root = std::sqrt(m.odd_er);
    const Real walls = GapWalls(t, s);
    const Real filled_c = kEta0 * root / m.odd_zo + walls;
    const Real air_c = kEta0 / (m.odd_zo * root) + walls;
    m.odd_zo = kEta0 / std::sqrt(filled_c * air_c);
    m.odd_er = filled_c / air_c;
    return m;
}

}  // namespace

CoupledModes CoupledMicrostripModes(Real w, Real s, Real h, Real t, Real er, Real freq_mhz) {
    if (t / h <= 0.0) {
        const Real g = s / h;
        return ModesAt(w / h, g, er, freq_mhz / 1000.0 * h, GapTermsOf(g, std::log(g))).modes;
    }
    return ThickModes(w, s, h, t, er, freq_mhz, AirFilledSection(w, s, h, t));
}

LineResult CoupledMicrostrip(const LineInput& in) {
    // With metal, one evaluation of the air-filled section in dual numbers gives both the
    // terms the filled line shares and the slopes of Wheeler's rule.
    CoupledModes m{};
    ModePair slope{NAN, NAN};
    if (static_cast<Real>(in.t_mm) / in.h_mm > 0.0) {
        const RecedingSection d = Receding(in, 1);
        const AirSection<Dual> air = AirFilledSection(d.w, d.s, d.h, d.t);
        slope = {air.with_walls.even.slope, air.with_walls.odd.slope};
        m = ThickModes(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er, in.freq_mhz, ValuesOf(air));
    } else {
        m = CoupledMicrostripModes(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er, in.freq_mhz);
    }
    const ModePair loss = WheelerLossOfSlope(in, {m.even_zo, m.odd_zo}, slope);
    const Real f_hz = static_cast<Real>(in.freq_mhz) * 1e6;
    LineResult r;
    r.even = {Store(m.even_zo), Store(m.even_er), Store(loss.even * kDbPerNeper),
              Store(DielectricLoss(f_hz, in.er, m.even_er, in.tand) * kDbPerNeper)};
    r.odd = {Store(m.odd_zo), Store(m.odd_er), Store(loss.odd * kDbPerNeper),
             Store(DielectricLoss(f_hz, in.er, m.odd_er, in.tand) * kDbPerNeper)};
    r.zdiff_ohm = Store(2.0 * m.odd_zo);
    r.zcomm_ohm = Store(m.even_zo / 2.0);
    r.coupling = Store((m.even_zo - m.odd_zo) / (m.even_zo + m.odd_zo));
    return r;
}

}  // namespace quarven::lines
