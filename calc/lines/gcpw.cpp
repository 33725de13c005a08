// Grounded coplanar waveguide. Capacitances are per unit length in units of e0, so that
// Zo = eta0 / sqrt(C Ca) and Eeff = C / Ca (C with the substrate, Ca with air only).
#include "calc/lines/gcpw.h"

#include <algorithm>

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
// MTT-35, 1987, pp. 260-267 (Simons 2001, section 3.2): the air above holds
// 2 e0 K(k0)/K(k0') and the substrate 2 e0 Er K(k3)/K(k3'), with
// k3 = tanh(pi a / 2H) / tanh(pi b / 2H), so that Eeff = (1 + Er q) / (1 + q),
// q = [K(k3)/K(k3')] / [K(k0)/K(k0')], and Zo = 60 pi / sqrt(Eeff) / (K(k0)/K(k0') + K(k3)/K(k3')).
// tanh xb - tanh xa = sinh(xb - xa) / (cosh xa cosh xb) keeps the digits of k3' where both
// are near 1 (a track wide against H). The slot walls' field of metal t thick is added in air,
// as on the coplanar waveguide.
Capacitance GhioneNaldiBacked(Real w, Real s, Real h, Real er, Real q0, Real walls) {
    const Real a = w / 2.0;
    const Real b = a + s;
    const Real xa = kPi * a / (2.0 * h);
    const Real xb = kPi * b / (2.0 * h);
    const Real ta = std::tanh(xa);
    const Real tb = std::tanh(xb);
    const Real difference = std::sinh(xb - xa) / (std::cosh(xa) * std::cosh(xb));
    const Real q3 = EllipticRatio(ta / tb, std::sqrt(difference * (tb + ta)) / tb);
    return {2.0 * q0 + 2.0 * er * q3 + walls, 2.0 * q0 + 2.0 * q3 + walls};
}

}  // namespace

CoplanarStatic GcpwStatic(Real w, Real s, Real h, Real t, Real er) {
    // Ghione and Naldi's form is within 0.8 % of the field while the gaps are below H, but
    // it leaves out the field from the track's top face round to the plane, which carries
    // the line once the grounds are far: alone it is 7 % high at S = 5 H and tends, as S
    // grows, to Zo = 60 pi / sqrt(Er) K(k3')/K(k3) (60 % above the microstrip of W/H = 1 in air),
    // not to microstrip. A conductor added never lowers a capacitance, so the grounded line
    // holds at least the capacitances of the two lines it is made of: the microstrip of its
    // track (Hammerstad and Jensen, no grounds) and the coplanar waveguide (no plane). Each
    // capacitance, with and without the substrate, is the largest of the three: the line is
    // Ghione and Naldi's with close grounds, microstrip as S grows (beyond about 2 H), and
    // the coplanar waveguide as H grows. Against the field it is within 1.3 % (the largest
    // errors where the forms hand over, S near H; see the accuracy table).
    const MicrostripStatic ms_filled = MicrostripStaticLine(w / h, t / h, er);
    const MicrostripStatic ms_air = er == 1.0 ? ms_filled : MicrostripStaticLine(w / h, t / h, 1.0);
    const Capacitance microstrip{FromLine(ms_filled.zo, ms_filled.effective_er).filled,
                                 FromLine(ms_air.zo, ms_air.effective_er).air};
    const Real q0 = CoplanarAirRatio(w, s);
    const Real walls = CoplanarWallCapacitance(w, s, t, q0);
    const CoplanarStatic cpw_line = CpwStaticOnRatio(w, s, h, er, q0, walls);
    const Capacitance coplanar = FromLine(cpw_line.zo, cpw_line.effective_er);
    const Capacitance backed = GhioneNaldiBacked(w, s, h, er, q0, walls);
    const Real filled = std::max({backed.filled, microstrip.filled, coplanar.filled});
    const Real air = std::max({backed.air, microstrip.air, coplanar.air});
    return {kEta0 / std::sqrt(filled * air), filled / air};
}

ModeResult Gcpw(const LineInput& in) {
    return CoplanarLine(in, GcpwStatic, 1);
}

}  // namespace quarven::lines
