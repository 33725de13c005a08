// Cohn, "Shielded coupled-strip transmission line", IRE Trans. MTT-3, October 1955,
// pp. 29-38.
#include "calc/lines/coupled_stripline.h"

#include "calc/lines/conductor_loss.h"

namespace quarven::lines {
namespace {

// Cohn's exact zero-thickness forms, by conformal mapping:
// ke = tanh(pi W / 2b) tanh(pi (W + S) / 2b), ko = tanh(pi W / 2b) coth(pi (W + S) / 2b),
// Zo = (eta0 / 4) / sqrt(Er) K(k')/K(k) for each mode. The complements are formed from
// 1 - tanh x tanh y = cosh(y - x) / (cosh x cosh y) and
// 1 - tanh x / tanh y = sinh(y - x) / (cosh x sinh y), which keep their digits for wide tracks.
CoupledImpedances ZeroThickness(Real w, Real s, Real b) {
    const Real x = kPi * w / (2.0 * b);
    const Real y = kPi * (w + s) / (2.0 * b);
    const Real ke = std::tanh(x) * std::tanh(y);
    const Real ko = std::tanh(x) / std::tanh(y);
    const Real one_minus_ke = std::cosh(y - x) / (std::cosh(x) * std::cosh(y));
    const Real one_minus_ko = std::sinh(y - x) / (std::cosh(x) * std::sinh(y));
    const Real ke_complement = std::sqrt(one_minus_ke * (1.0 + ke));
    const Real ko_complement = std::sqrt(one_minus_ko * (1.0 + ko));
    return {kEta0 / 4.0 / EllipticRatio(ke, ke_complement),
            kEta0 / 4.0 / EllipticRatio(ko, ko_complement)};
}

// Wheeler's single stripline with a strip of thickness t, "Transmission-line properties of a
// strip line between parallel planes", IEEE Trans. MTT-26, 1978, pp. 866-876, as its
// capacitance per unit length in units of e (C = eta0 / Zo in air):
// Zo = (eta0 / 4 pi) ln(1 + (4 / pi m) (8 / pi m + sqrt((8 / pi m)^2 + 6.27))),
// m = W / (b - t) + dW / (b - t), and with x = t / b, n = 2 / (1 + (2/3) x / (1 - x)),
// dW / (b - t) = x / (pi (1 - x)) (1 - ln((x / (2 - x))^2 + (0.0796 x / (W/b + 1.1 x))^n) / 2).
Real WheelerStriplineCapacitance(Real w, Real b, Real t) {
    Real m = w / (b - t);
    if (t > 0.0) {
        const Real x = t / b;
        const Real n = 2.0 / (1.0 + 2.0 / 3.0 * x / (1.0 - x));
        const Real ratio = x / (2.0 - x);
        const Real fringe = 0.0796 * x / (w / b + 1.1 * x);
        m += x / (kPi * (1.0 - x)) *
             (1.0 - 0.5 * std::log(ratio * ratio + std::exp(n * std::log(fringe))));
    }
    const Real p = 8.0 / (kPi * m);
    return 4.0 * kPi / std::log(1.0 + 4.0 / (kPi * m) * (p + std::sqrt(p * p + 6.27)));
}

}  // namespace

CoupledImpedances CoupledStriplineZo(Real w, Real s, Real b, Real t, Real er) {
    // The exact forms at t = 0. For metal of thickness t, each mode adds to its exact
    // capacitance the capacitance the thickness adds to a single strip, by Wheeler's form
    // (which holds for narrow tracks too), shared among the edges as the fringing of Cohn's
    // thick-strip forms is (ibid.; Matthaei, Young and Jones, "Microwave Filters,
    // Impedance-Matching Networks and Coupling Structures", 1964, section 5.05): Ae / 2 and Ao / 2
    // of the single strip's two edges, with Ae = 1 + ln(1 + tanh theta) / ln 2, Ao = 1 + ln(1 +
    // coth theta) / ln 2, theta = pi S / 2b (both -> 2 as the tracks part; with the gap closing the
    // inner edges carry none of the even mode's field and ever more of the odd one's). The result
    // is exact at t = 0 and continuous in t. Cohn's thick-strip form itself, taken as a ratio
    // Z_thick(t) / Z_thick(0) on the exact impedances, is 4.4 % high against the field on
    // narrow tracks (W / (b - t) < 0.35, outside his range) and 3 % in the odd mode.
    const CoupledImpedances exact = ZeroThickness(w, s, b);
    const Real root_er = std::sqrt(er);
    if (t <= 0.0) return {exact.even / root_er, exact.odd / root_er};
    const Real theta = kPi * s / (2.0 * b);
    const Real ln2 = std::log(2.0);
    const Real a_even = 1.0 + std::log(1.0 + std::tanh(theta)) / ln2;
    const Real a_odd = 1.0 + std::log(1.0 + 1.0 / std::tanh(theta)) / ln2;
    const Real added =
        WheelerStriplineCapacitance(w, b, t) - WheelerStriplineCapacitance(w, b, 0.0);
    // The odd mode's field between the facing walls of the gap, which fringing capacitances
    // of separate edges leave out: a share of the parallel-plate capacitance 2 e t / S of
    // each track to the gap's midplane. The share, one half, is our own choice, the one that
    // measures best against the field solution over the accuracy table (0.45 to 0.55 keep
    // it within 3 %; Gupta et al.'s 0.7 for the coplanar line's slot walls gives 4.5 %).
    const Real walls = 0.5 * 2.0 * t / s;
    // Capacitances in units of e, air-filled.
    const Real even_capacitance = kEta0 / exact.even + added * a_even / 2.0;
    const Real odd_capacitance = kEta0 / exact.odd + added * a_odd / 2.0 + walls;
    return {kEta0 / even_capacitance / root_er, kEta0 / odd_capacitance / root_er};
}

LineResult CoupledStripline(const LineInput& in) {
    const CoupledImpedances z = CoupledStriplineZo(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er);
    const ModePair loss = WheelerConductorLoss(
        in, {z.even, z.odd}, 2, [](Real w, Real s, Real b, Real t) -> ModePair {
            const CoupledImpedances air = CoupledStriplineZo(w, s, b, t, 1.0);
            return {air.even, air.odd};
        });
    const Real dielectric =
        DielectricLoss(static_cast<Real>(in.freq_mhz) * 1e6, in.er, in.er, in.tand);
    LineResult r;
    r.even = {Store(z.even), in.er, Store(loss.even * kDbPerNeper),
              Store(dielectric * kDbPerNeper)};
    r.odd = {Store(z.odd), in.er, Store(loss.odd * kDbPerNeper), Store(dielectric * kDbPerNeper)};
    r.zdiff_ohm = Store(2.0 * z.odd);
    r.zcomm_ohm = Store(z.even / 2.0);
    r.coupling = Store((z.even - z.odd) / (z.even + z.odd));
    return r;
}

}  // namespace quarven::lines
