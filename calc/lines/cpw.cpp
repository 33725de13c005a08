// Coplanar waveguide on a substrate of finite height, by conformal mapping.
#include "calc/lines/cpw.h"

#include "calc/lines/conductor_loss.h"

namespace quarven::lines {

Modulus CoplanarModulus(Real a, Real b) {
    // k'^2 = 1 - a^2/b^2 = (b - a)(b + a) / b^2.
    return {a / b, std::sqrt((b - a) * (b + a)) / b};
}

Real CoplanarWallCapacitance(Real w, Real s, Real t, Real q0) {
    if (!(t > 0.0)) return 0.0;
    // Two limits, joined. Thick metal: the two slots' walls face each other as parallel
    // plates, 2 t/S in all, and the corners add a fringe that tends to a constant. Thin metal:
    // an edge t thick holds the charge of a zero-thickness edge moved out by
    // d = (t / 2 pi) ln(L / t) (Wheeler, "Transmission-line properties of a strip on a
    // dielectric sheet on a plane", IEEE Trans. MTT-25, 1977; Gupta, Garg, Bahl and Bhartia,
    // "Microstrip Lines and Slotlines", 2nd ed., 1996: (t/pi)(1 + ln(4 pi W/t)) for the two
    // edges of a strip), so the track is widened and the slot narrowed in the conformal map
    // of the slots in air, C0 = 4 K(k)/K(k'), and what C0 gains is added. It tends to 0 like
    // (t/S) ln(S/t), the edge singularity of a thin strip, with the track's and the grounds'
    // edges weighted as the map weighs them. Each edge's ln(L/t) is written ln(1 + c S/t),
    // which keeps the thin limit and tends to c S/t as t grows, so that the edges move by at
    // most c S / 2 pi and their part tends to the constant fringe of thick metal:
    //   C/e0 = 2 t/S + C0(W + 2 da, S - da - db) - C0(W, S),
    //   da = (t / 2 pi) ln(1 + 0.52 S/t) (the track's edges), db = (t / 2 pi) ln(1 + 0.095 S/t).
    // The two constants are our own fit to the field solution of the slots in air over W/S
    // 0.2 to 30 and t/S 0.001 to 3: within 2.1 % of the added capacitance there.
    const Real track = t / (2.0 * kPi) * std::log1p(0.52 * s / t);
    const Real ground = t / (2.0 * kPi) * std::log1p(0.095 * s / t);
    const Real edges = 4.0 * (CoplanarAirRatio(w + 2.0 * track, s - track - ground) - q0);
    return 2.0 * t / s + edges;
}

Real CoplanarWallCapacitance(Real w, Real s, Real t) {
    return CoplanarWallCapacitance(w, s, t, CoplanarAirRatio(w, s));
}

Real CoplanarAirRatio(Real w, Real s) {
    const Modulus k0 = CoplanarModulus(w / 2.0, w / 2.0 + s);
    return EllipticRatio(k0.k, k0.k_complement);
}

namespace {

// K(k1)/K(k1') of the substrate of height H under slots from a to b:
// k1'^2 = (sb^2 - sa^2) / sb^2, with sinh xb - sinh xa = 2 cosh((xa + xb)/2)
// sinh((xb - xa)/2), which keeps its digits where the gap is narrow against the track.
Real SubstrateRatio(Real a, Real b, Real h) {
    const Real xa = kPi * a / (2.0 * h);
    const Real xb = kPi * b / (2.0 * h);
    const Real difference = 2.0 * std::cosh((xa + xb) / 2.0) * std::sinh((xb - xa) / 2.0);
    const Real sa = std::sinh(xa);
    const Real sb = std::sinh(xb);
    return EllipticRatio(sa / sb, std::sqrt(difference * (sb + sa)) / sb);
}

}  // namespace

CoplanarStatic CpwStatic(Real w, Real s, Real h, Real t, Real er) {
    const Real q0 = CoplanarAirRatio(w, s);
    return CpwStaticOnRatio(w, s, h, er, q0, CoplanarWallCapacitance(w, s, t, q0));
}

CoplanarStatic CpwStaticOnRatio(Real w, Real s, Real h, Real er, Real q0, Real walls) {
    // Ghione and Naldi, "Analytical formulas for coplanar lines in hybrid and monolithic
    // MICs", Electronics Letters 20, 1984, pp. 179-181; Simons, "Coplanar Waveguide
    // Circuits, Components and Systems", Wiley 2001, section 2.2.3:
    // k0 = a / b, k1 = sinh(pi a / 2H) / sinh(pi b / 2H), a = W/2, b = W/2 + S,
    // Eeff = 1 + (Er - 1)/2 K(k1)/K(k1') K(k0')/K(k0), Zo = (eta0 / 4) / sqrt(Eeff) K(k0')/K(k0).
    // On a half-space k1 = k0 and Eeff = (Er + 1)/2 exactly. In air the substrate's ratio
    // drops out (Eeff = 1 exactly).
    const Real effective_er =
        er == 1.0 ? 1.0 : 1.0 + (er - 1.0) / 2.0 * SubstrateRatio(w / 2.0, w / 2.0 + s, h) / q0;

    // Metal of thickness t: the field between the walls of the slots, in air. Gupta et al.'s
    // permittivity correction holds it as an air capacitance x (theirs 4 e0 (0.7 t/S)); here
    // x is added to both capacitances, C = 4 e0 q0 Eeff + x and Ca = 4 e0 q0 + x, which
    // gives their form of Eeff,t and the impedance of the same cross-section. (Their
    // impedance takes the track widened by delta instead, which counts the thickness twice:
    // 14 % low against the field at t/S = 0.23.)
    const Real air = 4.0 * q0;
    const Real filled = air * effective_er;
    return {kEta0 / std::sqrt((filled + walls) * (air + walls)), (filled + walls) / (air + walls)};
}

ModeResult CoplanarLine(const LineInput& in, CoplanarModel model, int planes) {
    const CoplanarStatic line = model(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er);
    const ModePair loss = WheelerConductorLoss(in, {line.zo, line.zo}, planes,
                                               [model](Real w, Real s, Real h, Real t) -> ModePair {
                                                   const Real zo = model(w, s, h, t, 1.0).zo;
                                                   return {zo, zo};
                                               });
    const Real dielectric =
        DielectricLoss(static_cast<Real>(in.freq_mhz) * 1e6, in.er, line.effective_er, in.tand);
    return {Store(line.zo), Store(line.effective_er), Store(loss.even * kDbPerNeper),
            Store(dielectric * kDbPerNeper)};
}

ModeResult Cpw(const LineInput& in) {
    return CoplanarLine(in, CpwStatic, 0);
}

}  // namespace quarven::lines
