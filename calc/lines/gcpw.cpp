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

// The ratio K(k3)/K(k3') of the substrate under a track of half-width a between grounds
// from b outwards, with the plane at depth H: k3 = tanh(pi a / 2H) / tanh(pi b / 2H).
// Without grounds (b -> infinity), k3 = tanh(pi a / 2H) and k3' = sech(pi a / 2H).
// tanh xb - tanh xa = sinh(xb - xa) / (cosh xa cosh xb) keeps its digits where both are
// near 1 (a track wide against H).
Real SubstrateRatio(Real a, Real b, Real h) {
    const Real xa = kPi * a / (2.0 * h);
    const Real xb = kPi * b / (2.0 * h);
    const Real ta = std::tanh(xa);
    const Real tb = std::tanh(xb);
    const Real difference = std::sinh(xb - xa) / (std::cosh(xa) * std::cosh(xb));
    return EllipticRatio(ta / tb, std::sqrt(difference * (tb + ta)) / tb);
}
Real SubstrateRatioWithoutGrounds(Real a, Real h) {
    const Real x = kPi * a / (2.0 * h);
    return EllipticRatio(std::tanh(x), 1.0 / std::cosh(x));
}

// Ghione and Naldi, "Coplanar waveguides for MMIC applications: effect of upper shielding,
// conductor backing, finite-extent ground planes, and line-to-line coupling", IEEE Trans.
// MTT-35, 1987, pp. 260-267 (Simons 2001, section 3.2): the air above holds
// 2 e0 K(k0)/K(k0') and the substrate 2 e0 Er K(k3)/K(k3'), so that
// Eeff = (1 + Er q) / (1 + q), q = [K(k3)/K(k3')] / [K(k0)/K(k0')], and
// Zo = 60 pi / sqrt(Eeff) / (K(k0)/K(k0') + K(k3)/K(k3')).
// Metal of thickness t: Gupta et al.'s widened track and narrowed gaps; what the widening
// gains is field between the slot walls, in air (their permittivity correction says the same
// with 0.7 t/S for the gain; taken as the gain itself, both capacitances stay those of one
// cross-section).
struct GhioneNaldi {
    Capacitance with_grounds;
    Real share;  // K(k3)/K(k3'), with the grounds
    Real share_without;
};
GhioneNaldi GhioneNaldiBacked(Real w, Real s, Real h, Real t, Real er) {
    const Real a = w / 2.0;
    const Modulus k0 = CoplanarModulus(a, a + s);
    const Real q0 = EllipticRatio(k0.k, k0.k_complement);
    const Real q3 = SubstrateRatio(a, a + s, h);
    const CoplanarWidths e = CoplanarThicknessWidths(w, s, t);
    const Real ae = e.w / 2.0;
    const Modulus ke = CoplanarModulus(ae, ae + e.s);
    const Real q0e = EllipticRatio(ke.k, ke.k_complement);
    const Real q3e = SubstrateRatio(ae, ae + e.s, h);
    const Real walls = 2.0 * (q0e + q3e - q0 - q3);
    const Real q3_without = SubstrateRatioWithoutGrounds(ae, h);
    return {{2.0 * q0 + 2.0 * er * q3 + walls, 2.0 * q0e + 2.0 * q3e}, q3e, q3_without};
}

}  // namespace

CoplanarStatic GcpwStatic(Real w, Real s, Real h, Real t, Real er) {
    // Ghione and Naldi's form holds while the grounds are near (S up to about H). Alone it
    // leaves out the field from the track's top face round to the plane: as S grows it tends
    // to a line filled with Er, Zo = 60 pi / sqrt(Er) K(k3')/K(k3) (60 % above the microstrip
    // at W/H = 1), not to microstrip, and its air term K(k0)/K(k0') fades only as 1 / ln S.
    // The grounds' share of the form's substrate term, g = 1 - K(k3,inf)/K(k3,inf') over
    // K(k3)/K(k3') (1 with the grounds close, fading as exp(-pi S / H) as they recede), says
    // how much of the field ends on them rather than on the plane; the capacitances are the
    // form's in that share and Hammerstad and Jensen's microstrip in the rest. So the line is
    // Ghione and Naldi's with close grounds, microstrip as S grows and, as H grows (the
    // substrate term without grounds vanishes as 1 / ln H), the coplanar waveguide on a
    // half-space, C = 2 e0 (Er + 1) K(k0)/K(k0'). A conductor added never lowers a
    // capacitance, so the line holds at least the capacitance of the microstrip and of the
    // coplanar waveguide that it is made of (the blend falls below them for a narrow track
    // whose grounds are close against its width but not against H).
    const MicrostripStatic ms_filled = MicrostripStaticLine(w / h, t / h, er);
    const MicrostripStatic ms_air = MicrostripStaticLine(w / h, t / h, 1.0);
    const Capacitance microstrip{FromLine(ms_filled.zo, ms_filled.effective_er).filled,
                                 FromLine(ms_air.zo, ms_air.effective_er).air};
    const CoplanarStatic cpw_line = CpwStatic(w, s, h, t, er);
    const Capacitance coplanar = FromLine(cpw_line.zo, cpw_line.effective_er);
    const GhioneNaldi gn = GhioneNaldiBacked(w, s, h, t, er);
    const Real g = 1.0 - gn.share_without / gn.share;
    const Real filled = std::max({g * gn.with_grounds.filled + (1.0 - g) * microstrip.filled,
                                  microstrip.filled, coplanar.filled});
    const Real air = std::max(
        {g * gn.with_grounds.air + (1.0 - g) * microstrip.air, microstrip.air, coplanar.air});
    return {kEta0 / std::sqrt(filled * air), filled / air};
}

ModeResult Gcpw(const LineInput& in) {
    const CoplanarStatic line = GcpwStatic(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er);
    const ModePair loss = WheelerConductorLoss(in, {line.zo, line.zo}, 1,
                                               [](Real w, Real s, Real h, Real t) -> ModePair {
                                                   const Real zo = GcpwStatic(w, s, h, t, 1.0).zo;
                                                   return {zo, zo};
                                               });
    const Real dielectric =
        DielectricLoss(static_cast<Real>(in.freq_mhz) * 1e6, in.er, line.effective_er, in.tand);
    return {Store(line.zo), Store(line.effective_er), Store(loss.even * kDbPerNeper),
            Store(dielectric * kDbPerNeper)};
}

}  // namespace quarven::lines
