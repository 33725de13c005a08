// The arithmetic-geometric mean and the dielectric loss shared by the line models.
#include "calc/lines/line_math.h"

namespace quarven::lines {
namespace {

// AGM(1, x): the common limit of a(n+1) = (a + b) / 2, b(n+1) = sqrt(a b).
Real Agm(Real x) {
    if (x <= 0.0L) return 0.0L;
    Real a = 1.0L;
    Real b = x;
    for (int round = 0; round < 40; ++round) {
        const Real mean = (a + b) / 2.0L;
        if (mean - b <= mean * 4.0L * std::numeric_limits<Real>::epsilon()) return mean;
        b = std::sqrt(a * b);
        a = mean;
    }
    return (a + b) / 2.0L;
}

}  // namespace

Real EllipticRatio(Real k, Real k_complement) {
    // K(k)/K(k') tends to pi / ln(4 / k) as k -> 0; AGM(1, 0) = 0 gives the limit 0 exactly.
    return Agm(k) / Agm(k_complement);
}

Real DielectricLoss(Real freq_hz, Real er, Real effective_er, Real tand) {
    const Real k0 = 2.0L * kPi * freq_hz / kLightSpeed;
    const Real filling = er - 1.0L > 1e-9L ? (effective_er - 1.0L) / (er - 1.0L) : 1.0L;
    return k0 / 2.0L * er / std::sqrt(effective_er) * filling * tand;
}

}  // namespace quarven::lines
