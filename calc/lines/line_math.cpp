// The arithmetic-geometric mean and the dielectric loss shared by the line models.
#include "calc/lines/line_math.h"

namespace quarven::lines {
namespace {

// AGM(1, x): the common limit of a(n+1) = (a + b) / 2, b(n+1) = sqrt(a b).
Real Agm(Real x) {
    if (x <= 0.0) return 0.0;
    Real a = 1.0;
    Real b = x;
    for (int round = 0; round < 40; ++round) {
        const Real mean = (a + b) / 2.0;
        if (mean - b <= mean * 4.0 * std::numeric_limits<Real>::epsilon()) return mean;
        b = std::sqrt(a * b);
        a = mean;
    }
    return (a + b) / 2.0;
}

}  // namespace

Real EllipticRatio(Real k, Real k_complement) {
    // K(k)/K(k') tends to pi / ln(4 / k) as k -> 0; AGM(1, 0) = 0 gives the limit 0 exactly.
    return Agm(k) / Agm(k_complement);
}

Real DielectricLoss(Real freq_hz, Real er, Real effective_er, Real tand) {
    const Real k0 = 2.0 * kPi * freq_hz / kLightSpeed;
    const Real filling = er - 1.0 > 1e-9 ? (effective_er - 1.0) / (er - 1.0) : 1.0;
    return k0 / 2.0 * er / std::sqrt(effective_er) * filling * tand;
}

}  // namespace quarven::lines
