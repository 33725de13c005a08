// Hammerstad and Jensen's single microstrip, IEEE MTT-S Digest 1980, pp. 407-409.
#include "calc/lines/microstrip_single.h"

namespace quarven::lines {

Real MicrostripAirZo(Real u) {
    // f(u) = 6 + (2 pi - 6) exp(-(30.666 / u)^0.7528).
    const Real f = 6.0L + (2.0L * kPi - 6.0L) * std::exp(-std::pow(30.666L / u, 0.7528L));
    const Real two_over_u = 2.0L / u;
    return kEta0 / (2.0L * kPi) * std::log(f / u + std::sqrt(1.0L + two_over_u * two_over_u));
}

Real MicrostripEffectiveEr(Real u, Real er) {
    // a(u) and b(Er).
    const Real u4 = u * u * u * u;
    const Real u52 = u / 52.0L;
    const Real u181 = u / 18.1L;
    const Real a = 1.0L + std::log((u4 + u52 * u52) / (u4 + 0.432L)) / 49.0L +
                   std::log(1.0L + u181 * u181 * u181) / 18.7L;
    const Real b = 0.564L * std::pow((er - 0.9L) / (er + 3.0L), 0.053L);
    return (er + 1.0L) / 2.0L + (er - 1.0L) / 2.0L * std::pow(1.0L + 10.0L / u, -a * b);
}

MicrostripWidening MicrostripThicknessWidening(Real u, Real thickness_ratio, Real er) {
    if (thickness_ratio <= 0.0L) return {0.0L, 0.0L};
    // du1 = (T / pi) ln(1 + 4e / (T coth^2 sqrt(6.517 u)));
    // dur = (1 + sech sqrt(Er - 1)) du1 / 2.
    const Real coth = 1.0L / std::tanh(std::sqrt(6.517L * u));
    const Real du1 = thickness_ratio / kPi *
                     std::log(1.0L + 4.0L * std::exp(1.0L) / (thickness_ratio * coth * coth));
    const Real dur = (1.0L + 1.0L / std::cosh(std::sqrt(er - 1.0L))) * du1 / 2.0L;
    return {du1, dur};
}

MicrostripStatic MicrostripStaticLine(Real u, Real thickness_ratio, Real er) {
    const MicrostripWidening widening = MicrostripThicknessWidening(u, thickness_ratio, er);
    const Real u1 = u + widening.in_air;
    const Real ur = u + widening.in_dielectric;
    const Real eps_r = MicrostripEffectiveEr(ur, er);
    const Real z_ur = MicrostripAirZo(ur);
    const Real z_u1 = MicrostripAirZo(u1);
    return {z_ur / std::sqrt(eps_r), eps_r * (z_u1 / z_ur) * (z_u1 / z_ur)};
}

}  // namespace quarven::lines
