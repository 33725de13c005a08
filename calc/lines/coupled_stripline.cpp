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

// Cohn's thick-strip forms (ibid.; Matthaei, Young and Jones, "Microwave Filters,
// Impedance-Matching Networks and Coupling Structures", 1964, section 5.05):
// Zo = (eta0 / 4) (b - t) / (W + (b Cf / 2 pi) A), with the fringing capacitance of one edge
// Cf / e = 2 ln((2b - t) / (b - t)) - (t / b) ln(t (2b - t) / (b - t)^2) and
// Ae = 1 + ln(1 + tanh theta) / ln 2, Ao = 1 + ln(1 + coth theta) / ln 2, theta = pi S / 2b.
CoupledImpedances ThickStrip(Real w, Real s, Real b, Real t) {
    Real fringe = 2.0 * std::log(2.0);
    if (t > 0.0) {
        fringe = 2.0 * std::log((2.0 * b - t) / (b - t)) -
                 t / b * std::log(t * (2.0 * b - t) / ((b - t) * (b - t)));
    }
    const Real theta = kPi * s / (2.0 * b);
    const Real ln2 = std::log(2.0);
    const Real a_even = 1.0 + std::log(1.0 + std::tanh(theta)) / ln2;
    const Real a_odd = 1.0 + std::log(1.0 + 1.0 / std::tanh(theta)) / ln2;
    const Real spread = b * fringe / (2.0 * kPi);
    return {kEta0 / 4.0 * (b - t) / (w + spread * a_even),
            kEta0 / 4.0 * (b - t) / (w + spread * a_odd)};
}

}  // namespace

CoupledImpedances CoupledStriplineZo(Real w, Real s, Real b, Real t, Real er) {
    // The exact forms at t = 0; for metal of thickness t, the exact impedances scaled by
    // what Cohn's thick-strip form says the thickness does, Z_thick(t) / Z_thick(0). Where
    // the thick-strip form holds (W / (b - t) >= 0.35) its absolute error is at its edge
    // fringing, which the ratio cancels; the result is exact at t = 0 and continuous in t.
    const CoupledImpedances exact = ZeroThickness(w, s, b);
    const Real root_er = std::sqrt(er);
    if (t <= 0.0) return {exact.even / root_er, exact.odd / root_er};
    const CoupledImpedances thick = ThickStrip(w, s, b, t);
    const CoupledImpedances thin = ThickStrip(w, s, b, 0.0);
    const Real odd = exact.odd * thick.odd / thin.odd;
    // The odd mode's field between the facing walls of the gap, which Cohn's fringing
    // capacitances of separate edges leave out (38 % high in Zodd at t = S against the
    // field): 0.7 of the parallel-plate capacitance 2 e t / S of each track to the gap's
    // midplane, the share Gupta et al. give the slot walls of the coplanar line; the field
    // solution puts it between 0.5 and 1 of the parallel plate over t/S = 0.03 to 1.
    const Real odd_capacitance = kEta0 / odd + 0.7 * 2.0 * t / s;  // units of e, air-filled
    return {exact.even * thick.even / thin.even / root_er, kEta0 / odd_capacitance / root_er};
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
