// Constants and small numerical tools shared by the coplanar and coupled line models:
// physical constants, the one rounding to single precision, the complete elliptic integral
// ratio by the arithmetic-geometric mean, and the loss rules common to every type.
// Standard library only.
#pragma once

#include <cmath>
#include <limits>

namespace quarven::lines {

// Evaluation is in double, not long double: glibc's long double pow, exp and log take
// 65-150 ns a call here against 7-20 ns in double, and Kirschning and Jansen's coupled
// microstrip makes about 150 such calls for its two modes at one frequency (about 70 us in
// long double, against the 2 us an evaluation may take). Double keeps 1e-16 of the 6e-8 a
// stored single resolves; the one rounding to the single stays where a value is stored.
using Real = double;

inline constexpr Real kPi = 3.141592653589793238462643383279502884;
// Speed of light in vacuum, m/s (exact by the SI definition of the metre).
inline constexpr Real kLightSpeed = 299792458.0;
// Vacuum permeability 4 pi 1e-7 H/m (its value before the 2019 SI revision; the revised
// value differs by 5e-10 relative, far below anything these models resolve).
inline constexpr Real kMu0 = 4.0e-7 * kPi;
// Free-space wave impedance mu0 c, 376.73 ohm.
inline constexpr Real kEta0 = kMu0 * kLightSpeed;
// Decibels per neper, 20 / ln 10.
inline constexpr Real kDbPerNeper = 8.685889638065036553;

// The one rounding of an evaluated value to the single that is stored.
inline float Store(Real value) {
    return static_cast<float>(value);
}

// The ratio K(k) / K(k') of complete elliptic integrals of the first kind, given the
// modulus k and its complement k' = sqrt(1 - k^2) separately so that neither loses digits
// near 0 or 1. Gauss: K(k) = pi / (2 AGM(1, k')), so K(k) / K(k') = AGM(1, k) / AGM(1, k').
// The mean converges quadratically: five or six rounds reach double precision for moduli
// down to 1e-30.
Real EllipticRatio(Real k, Real k_complement);

// The same for a modulus k in [0, 1) whose complement is formed here.
inline Real EllipticRatio(Real k) {
    return EllipticRatio(k, std::sqrt((1.0 - k) * (1.0 + k)));
}

// Surface resistance of a smooth good conductor, Rs = sqrt(pi f mu0 / sigma), ohm.
inline Real SurfaceResistance(Real freq_hz, Real conductivity_s_per_m) {
    return std::sqrt(kPi * freq_hz * kMu0 / conductivity_s_per_m);
}

// Dielectric loss of a quasi-TEM mode, Np/m (Welch and Pratt 1966; Pucel, Masse and
// Hartwig 1968): alpha_d = (k0 / 2) (Er / sqrt(Eeff)) q tan(delta) with the filling
// factor q = (Eeff - 1) / (Er - 1); q = 1 when the line is filled (Er = Eeff) or Er = 1.
Real DielectricLoss(Real freq_hz, Real er, Real effective_er, Real tand);

}  // namespace quarven::lines
