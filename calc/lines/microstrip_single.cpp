// Hammerstad and Jensen's single microstrip, IEEE MTT-S Digest 1980, pp. 407-409. Powers
// are formed as exp(y ln x), a few units in a double's last place from pow at half its cost.
#include "calc/lines/microstrip_single.h"

namespace quarven::lines {
namespace {

// The air-filled impedance and the widening in air, for either scalar.
// log_ratio is ln(30.666 / u).
template <class T>
T AirZo(T u, T log_ratio) {
    // f(u) = 6 + (2 pi - 6) exp(-(30.666 / u)^0.7528).
    const T f = 6.0 + (2.0 * kPi - 6.0) * Exp(-Exp(0.7528 * log_ratio));
    const T two_over_u = 2.0 / u;
    return kEta0 / (2.0 * kPi) * Log(f / u + Sqrt(1.0 + two_over_u * two_over_u));
}

template <class T>
T AirWidening(T u, T thickness_ratio) {
    // du1 = (T / pi) ln(1 + 4e / (T coth^2 sqrt(6.517 u))).
    const T coth = 1.0 / Tanh(Sqrt(6.517 * u));
    return thickness_ratio / kPi * Log(1.0 + 4.0 * std::exp(1.0) / (thickness_ratio * coth * coth));
}

}  // namespace

Real MicrostripAirZo(Real u) {
    return AirZo(u, Log(30.666 / u));
}
Real MicrostripAirZoOfLog(Real u, Real log_u) {
    return AirZo(u, std::log(30.666) - log_u);
}
Dual MicrostripAirZoOfLog(Dual u, Dual log_u) {
    return AirZo(u, std::log(30.666) - log_u);
}

Real MicrostripAirWidening(Real u, Real thickness_ratio) {
    if (thickness_ratio <= 0.0) return 0.0;
    return AirWidening(u, thickness_ratio);
}
Dual MicrostripAirWidening(Dual u, Dual thickness_ratio) {
    if (ValueOf(thickness_ratio) <= 0.0) return {0.0, 0.0};
    return AirWidening(u, thickness_ratio);
}

Real MicrostripDielectricWidening(Real du1, Real er) {
    // dur = (1 + sech sqrt(Er - 1)) du1 / 2.
    return (1.0 + 1.0 / std::cosh(std::sqrt(er - 1.0))) * du1 / 2.0;
}

Real MicrostripPermittivityB(Real er) {
    return 0.564 * std::exp(0.053 * std::log((er - 0.9) / (er + 3.0)));
}

Real MicrostripEffectiveEr(Real u, Real er, Real b) {
    // a(u).
    const Real u4 = u * u * u * u;
    const Real u52 = u / 52.0;
    const Real u181 = u / 18.1;
    const Real a = 1.0 + std::log((u4 + u52 * u52) / (u4 + 0.432)) / 49.0 +
                   std::log(1.0 + u181 * u181 * u181) / 18.7;
    return (er + 1.0) / 2.0 + (er - 1.0) / 2.0 * std::exp(-a * b * std::log(1.0 + 10.0 / u));
}

MicrostripWidening MicrostripThicknessWidening(Real u, Real thickness_ratio, Real er) {
    if (thickness_ratio <= 0.0) return {0.0, 0.0};
    const Real du1 = AirWidening(u, thickness_ratio);
    return {du1, MicrostripDielectricWidening(du1, er)};
}

MicrostripStatic MicrostripStaticLine(Real u, Real thickness_ratio, Real er) {
    const MicrostripWidening widening = MicrostripThicknessWidening(u, thickness_ratio, er);
    const Real z_u1 = MicrostripAirZo(u + widening.in_air);
    // In air the widenings are equal (sech 0 = 1) and the line is the air-filled one.
    if (er == 1.0) return {z_u1, 1.0};
    const Real ur = u + widening.in_dielectric;
    const Real eps_r = MicrostripEffectiveEr(ur, er);
    const Real z_ur = MicrostripAirZo(ur);
    return {z_ur / std::sqrt(eps_r), eps_r * (z_u1 / z_ur) * (z_u1 / z_ur)};
}

}  // namespace quarven::lines
