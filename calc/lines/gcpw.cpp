// Grounded coplanar waveguide. Capacitances are per unit length in units of e0, so that
// Zo = eta0 / sqrt(C Ca) and Eeff = C / Ca (C with the substrate, Ca with air only).
#include "calc/lines/gcpw.h"

#include <algorithm>

#include "calc/lines/conductor_loss.h"
#include "calc/lines/microstrip_single.h"

namespace quarven::lines {
namespace {

struct Capacitance {
    Real filled;  // C / e0
    Real air;     // Ca / e0
};

Capacitance FromLine(Real zo, Real effective_er) {
    const Real root = std::sqrt(effective_er);
    return {kEta0 * root / zo, kEta0 / (zo * root)};
}

// Ghione and Naldi, "Coplanar waveguides for MMIC applications: effect of upper shielding,
// conductor backing, finite-extent ground planes, and line-to-line coupling", IEEE Trans.
// MTT-35, 1987, pp. 260-267 (Simons 2001, section 3.2): with k3 = tanh(pi a / 2H) /
// tanh(pi b / 2H), the upper half-space holds 2 e0 K(k0)/K(k0') and the substrate between
// the track, the ground strips and the plane holds 2 e0 Er K(k3)/K(k3'), so that
// Eeff = (1 + Er q) / (1 + q), q = [K(k3)/K(k3')] / [K(k0)/K(k0')], and
// Zo = 60 pi / sqrt(Eeff) / (K(k0)/K(k0') + K(k3)/K(k3')).
// The thickness enters as on the coplanar waveguide: the moduli of the widened track and
// narrowed gaps, and the slot walls' field in the permittivity (Gupta et al.), whose air
// capacitance 4 e0 (0.7 t/S) is here in units of 2 e0.
Capacitance GhioneNaldiBacked(Real w, Real s, Real h, Real t, Real er) {
    const CoplanarWidths e = CoplanarThicknessWidths(w, s, t);
    const Real a = e.w / 2.0L;
    const Real b = e.w / 2.0L + e.s;
    const Modulus k0 = CoplanarModulus(a, b);
    const Real ta = std::tanh(kPi * a / (2.0L * h));
    const Real tb = std::tanh(kPi * b / (2.0L * h));
    const Real k3 = ta / tb;
    const Real k3_complement = std::sqrt((tb - ta) * (tb + ta)) / tb;
    const Real q0 = EllipticRatio(k0.k, k0.k_complement);
    const Real q3 = EllipticRatio(k3, k3_complement);
    const Real effective_er = (1.0L + er * q3 / q0) / (1.0L + q3 / q0);
    const Real q_air = (q0 + q3) / 2.0L;
    const Real effective_er_t = CoplanarThicknessEffectiveEr(effective_er, t, s, q_air);
    return FromLine(kEta0 / 2.0L / std::sqrt(effective_er_t) / (q0 + q3), effective_er_t);
}

// The same model with the ground strips taken away (S -> infinity): k0 -> 0 and
// k3 -> tanh(pi W / 4H); what is left is the substrate's share 2 e0 Er K(k3)/K(k3').
Capacitance GhioneNaldiWithoutGrounds(Real w, Real h, Real t, Real er) {
    const CoplanarWidths e = CoplanarThicknessWidths(w, 1.0L, t);
    const Real x = kPi * e.w / (4.0L * h);
    const Real k3 = std::tanh(x);
    const Real q3 = EllipticRatio(k3, 1.0L / std::cosh(x));
    return {2.0L * er * q3, 2.0L * q3};
}

}  // namespace

CoplanarStatic GcpwStatic(Real w, Real s, Real h, Real t, Real er) {
    // Ghione and Naldi's form leaves out the field from the track's upper face round to the
    // plane, which carries a microstrip once the grounds are far (S > H): alone it tends to
    // Zo = 60 pi / sqrt(Er) K(k3')/K(k3) as S grows, 60 % above the microstrip of W/H = 1.
    // The coplanar grounds' share of the capacitance is what the form gains by them,
    // C_GN(S) - C_GN(S -> infinity); added to Hammerstad and Jensen's microstrip it gives the
    // microstrip as S grows and, as H grows (both microstrip terms vanish as 1 / ln H), the
    // coplanar waveguide. Adding a conductor can only raise a capacitance, so the result is
    // never below the microstrip's (the form overstates the substrate's share of narrow
    // tracks on high permittivity, where the difference can fall below zero).
    const MicrostripStatic ms_filled = MicrostripStaticLine(w / h, t / h, er);
    const MicrostripStatic ms_air = MicrostripStaticLine(w / h, t / h, 1.0L);
    const Capacitance microstrip{FromLine(ms_filled.zo, ms_filled.effective_er).filled,
                                 FromLine(ms_air.zo, ms_air.effective_er).air};
    const Capacitance with = GhioneNaldiBacked(w, s, h, t, er);
    const Capacitance without = GhioneNaldiWithoutGrounds(w, h, t, er);
    const Real filled = microstrip.filled + std::max(0.0L, with.filled - without.filled);
    const Real air = microstrip.air + std::max(0.0L, with.air - without.air);
    return {kEta0 / std::sqrt(filled * air), filled / air};
}

ModeResult Gcpw(const LineInput& in) {
    const CoplanarStatic line = GcpwStatic(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er);
    const ModePair loss = WheelerConductorLoss(
        in, {line.zo, line.zo}, 1, [](Real w, Real s, Real h, Real t) -> ModePair {
            const Real zo = GcpwStatic(w, s, h, t, 1.0L).zo;
            return {zo, zo};
        });
    const Real dielectric =
        DielectricLoss(static_cast<Real>(in.freq_mhz) * 1e6L, in.er, line.effective_er, in.tand);
    return {Store(line.zo), Store(line.effective_er), Store(loss.even * kDbPerNeper),
            Store(dielectric * kDbPerNeper)};
}

}  // namespace quarven::lines
