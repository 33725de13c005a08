// The exact derivative by dual numbers, and Wheeler's conductor loss of the coupled
// microstrip formed with it, against closed-form derivatives and a Richardson-extrapolated
// central difference of the air-filled impedances.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "calc/lines/coupled_microstrip.h"
#include "calc/lines/dual.h"

namespace quarven::lines {
namespace {

// f(x) = exp(x) log(x) / sqrt(x) + tanh(x) - 3 / x, whose derivative is, term by term,
// exp(x) (log x + 1/x) / sqrt(x) - exp(x) log(x) / (2 x^1.5) + 1 - tanh^2 x + 3 / x^2.
TEST(Dual, DerivativesOfTheElementaryFunctions) {
    for (const Real x : {0.05, 0.7, 1.0, 3.5, 40.0}) {
        const Dual d = Exp(Dual{x, 1.0}) * Log(Dual{x, 1.0}) / Sqrt(Dual{x, 1.0}) +
                       Tanh(Dual{x, 1.0}) - 3.0 / Dual{x, 1.0};
        const Real value = std::exp(x) * std::log(x) / std::sqrt(x) + std::tanh(x) - 3.0 / x;
        const Real th = std::tanh(x);
        const Real slope = std::exp(x) * (std::log(x) + 1.0 / x) / std::sqrt(x) -
                           std::exp(x) * std::log(x) / (2.0 * x * std::sqrt(x)) + 1.0 - th * th +
                           3.0 / (x * x);
        EXPECT_NEAR(d.value / value, 1.0, 1e-15) << x;
        EXPECT_NEAR(d.slope / slope, 1.0, 1e-14) << x;
    }
    // The product, differences and the constant factors: (2 - x)(x - 5) 4 has slope 4 (7 - 2x).
    const Dual p = (2.0 - Dual{1.5, 1.0}) * (Dual{1.5, 1.0} - 5.0) * 4.0;
    EXPECT_DOUBLE_EQ(p.value, 0.5 * -3.5 * 4.0);
    EXPECT_DOUBLE_EQ(p.slope, 4.0 * (7.0 - 3.0));
}

// Wheeler's rule: alpha_c = Rs / eta0 dZ_air/dn / (2 Zo), the recession narrowing W, widening
// S, thinning t by 2 dn and raising H by 2 dn. The slope here is a central difference of the
// static air-filled model (Er = 1), extrapolated (4 D(h/2) - D(h)) / 3 to an error of order h^4.
Real AirSlope(const LineInput& in, bool odd) {
    auto air = [&](Real step) {
        const CoupledModes m =
            CoupledMicrostripModes(in.w_mm - 2.0 * step, in.s_mm + 2.0 * step, in.h_mm + 2.0 * step,
                                   in.t_mm - 2.0 * step, 1.0, 0.0);
        return odd ? m.odd_zo : m.even_zo;
    };
    auto difference = [&](Real step) { return (air(step) - air(-step)) / (2.0 * step); };
    const Real step = 1e-3 * std::fmin(std::fmin(in.w_mm, in.s_mm), in.t_mm);
    return (4.0 * difference(step / 2.0) - difference(step)) / 3.0;
}

TEST(CoupledMicrostripLoss, ExactSlopeAgreesWithAFineDifference) {
    const std::array<LineInput, 7> sections{{
        {0.1f, 0.2f, 0.4f, 0.0175f, 4.3f, 0.02f, 5000.0f, 5.8e7f},
        {0.15f, 0.15f, 0.1f, 0.035f, 4.0f, 0.02f, 10000.0f, 5.8e7f},
        {1.0f, 0.5f, 0.8f, 0.07f, 2.2f, 0.001f, 1000.0f, 5.8e7f},
        {3.0f, 0.1f, 1.0f, 0.01f, 12.9f, 0.001f, 20000.0f, 4.1e7f},
        {0.5f, 4.0f, 0.5f, 0.1f, 9.8f, 0.0001f, 3000.0f, 5.8e7f},
        {8.0f, 1.0f, 1.0f, 0.035f, 1.0f, 0.0f, 100.0f, 5.8e7f},
        {0.2f, 0.2f, 1.5f, 0.3f, 18.0f, 0.01f, 2000.0f, 1e7f},
    }};
    for (const LineInput& in : sections) {
        const CoupledModes m =
            CoupledMicrostripModes(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er, in.freq_mhz);
        const Real rs = std::sqrt(kPi * in.freq_mhz * 1e6 * kMu0 / in.conductivity_s_per_m);
        const Real to_db = rs / kEta0 * 1000.0 * kDbPerNeper;  // slopes per mm
        const LineResult r = CoupledMicrostrip(in);
        EXPECT_NEAR(
            r.even.conductor_loss_db_per_m / (to_db * AirSlope(in, false) / (2.0 * m.even_zo)), 1.0,
            1e-6)
            << in.w_mm << " " << in.s_mm << " " << in.t_mm;
        EXPECT_NEAR(r.odd.conductor_loss_db_per_m / (to_db * AirSlope(in, true) / (2.0 * m.odd_zo)),
                    1.0, 1e-6)
            << in.w_mm << " " << in.s_mm << " " << in.t_mm;
    }
}

}  // namespace
}  // namespace quarven::lines
