// The elliptic integral ratio and the two exact conformal-mapping forms: the zero-thickness
// coplanar waveguide on a half-space and Cohn's zero-thickness coupled stripline. The moduli
// are singular values k_r, for which K(k_r') / K(k_r) = sqrt(r) exactly (Borwein and
// Borwein, "Pi and the AGM", 1987, section 4.6): k_1 = 1/sqrt(2), k_2 = sqrt(2) - 1,
// k_3 = (sqrt(6) - sqrt(2)) / 4, k_4 = 3 - 2 sqrt(2).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "calc/lines/coupled_stripline.h"
#include "calc/lines/cpw.h"
#include "calc/lines/line_math.h"

namespace quarven::lines {
namespace {

struct SingularValue {
    long double k;
    long double r;
};
const std::array<SingularValue, 4> kSingularValues{{
    {1.0L / std::sqrt(2.0L), 1.0L},
    {std::sqrt(2.0L) - 1.0L, 2.0L},
    {(std::sqrt(6.0L) - std::sqrt(2.0L)) / 4.0L, 3.0L},
    {3.0L - 2.0L * std::sqrt(2.0L), 4.0L},
}};

// eta0 / 4, the impedance of a conformal-mapping ratio of 1 in air: 94.1825 ohm.
const long double kQuarterEta0 = 376.730313461770655L / 4.0L;

TEST(EllipticRatio, SingularValuesGiveTheRootOfR) {
    for (const SingularValue& v : kSingularValues) {
        EXPECT_NEAR(EllipticRatio(v.k), 1.0L / std::sqrt(v.r), 1e-15L) << "r = " << v.r;
        // And the complementary ratio from the complementary modulus.
        const long double kc = std::sqrt(1.0L - v.k * v.k);
        EXPECT_NEAR(EllipticRatio(kc, v.k), std::sqrt(v.r), 1e-14L) << "r = " << v.r;
    }
}

TEST(EllipticRatio, SmallModulusTendsToItsLogarithmicForm) {
    // K(k) -> pi/2 and K(k') -> ln(4/k) as k -> 0 (Abramowitz and Stegun 17.3.26), so
    // K(k)/K(k') = pi / (2 ln(4/k)) with a relative error of order k^2.
    for (long double k : {1e-4L, 1e-8L, 1e-15L}) {
        EXPECT_NEAR(EllipticRatio(k) / (kPi / (2.0L * std::log(4.0L / k))), 1.0L, k) << k;
    }
}

// Zero-thickness coplanar waveguide on a substrate a thousand times its slot width: k1 and k0
// then differ by 1e-7, and Zo = (eta0/4) / sqrt((Er + 1)/2) K(k0')/K(k0), Eeff = (Er + 1)/2.
TEST(CpwExact, HalfSpaceAtSingularModuli) {
    for (const SingularValue& v : kSingularValues) {
        for (long double er : {1.0L, 4.4L, 9.8L}) {
            // k0 = W / (W + 2S): W = 1 mm, S = (1/k - 1) / 2 mm.
            const long double s = (1.0L / v.k - 1.0L) / 2.0L;
            const CoplanarStatic line = CpwStatic(1.0L, s, 1e4L, 0.0L, er);
            const long double eeff = (er + 1.0L) / 2.0L;
            EXPECT_NEAR(line.effective_er / eeff, 1.0L, 1e-7L) << "r " << v.r << " er " << er;
            EXPECT_NEAR(line.zo / (kQuarterEta0 / std::sqrt(eeff) * std::sqrt(v.r)), 1.0L, 1e-7L)
                << "r " << v.r << " er " << er;
        }
    }
}

// Cohn's forms: choose W and S so that ke and ko are singular values. With
// tanh^2 x = ke ko and tanh^2 y = ke / ko (x = pi W / 2b, y = pi (W + S) / 2b),
// Zoe = (eta0/4) sqrt(r_e) / sqrt(Er) and Zoo = (eta0/4) sqrt(r_o) / sqrt(Er).
TEST(CoupledStriplineExact, SingularModuliPairs) {
    struct Pair {
        int even;  // index into kSingularValues: ke < ko
        int odd;
    };
    const std::array<Pair, 4> pairs{{{3, 0}, {2, 0}, {3, 1}, {1, 0}}};
    const long double b = 2.0L;
    for (const Pair& p : pairs) {
        const SingularValue& e = kSingularValues[static_cast<std::size_t>(p.even)];
        const SingularValue& o = kSingularValues[static_cast<std::size_t>(p.odd)];
        const long double x = std::atanh(std::sqrt(e.k * o.k));
        const long double y = std::atanh(std::sqrt(e.k / o.k));
        const long double w = 2.0L * b * x / kPi;
        const long double s = 2.0L * b * (y - x) / kPi;
        for (long double er : {1.0L, 2.2L, 10.2L}) {
            const CoupledImpedances z = CoupledStriplineZo(w, s, b, 0.0L, er);
            EXPECT_NEAR(z.even / (kQuarterEta0 * std::sqrt(e.r) / std::sqrt(er)), 1.0L, 1e-12L)
                << e.r << "/" << o.r;
            EXPECT_NEAR(z.odd / (kQuarterEta0 * std::sqrt(o.r) / std::sqrt(er)), 1.0L, 1e-12L)
                << e.r << "/" << o.r;
        }
    }
}

// The stored figures of the whole line: Zdiff = 2 Zodd, Zcomm = Zeven / 2, the coupling
// coefficient, Eeff = Er for both modes, and the dielectric loss of a filled line,
// alpha_d = pi f sqrt(Er) tan d / c Np/m.
TEST(CoupledStriplineExact, DerivedFiguresOfTheStoredLine) {
    const LineInput in{0.3f, 0.25f, 1.2f, 0.0f, 3.66f, 0.0037f, 5000.0f, 5.8e7f};
    const CoupledImpedances z = CoupledStriplineZo(in.w_mm, in.s_mm, in.h_mm, 0.0L, in.er);
    const LineResult r = CoupledStripline(in);
    EXPECT_FLOAT_EQ(r.zdiff_ohm, static_cast<float>(2.0L * z.odd));
    EXPECT_FLOAT_EQ(r.zcomm_ohm, static_cast<float>(z.even / 2.0L));
    EXPECT_FLOAT_EQ(r.coupling, static_cast<float>((z.even - z.odd) / (z.even + z.odd)));
    EXPECT_FLOAT_EQ(r.even.effective_er, 3.66f);
    EXPECT_FLOAT_EQ(r.odd.effective_er, 3.66f);
    const long double alpha =
        kPi * 5e9L * std::sqrt(static_cast<long double>(in.er)) * in.tand / 299792458.0L;
    EXPECT_FLOAT_EQ(r.even.dielectric_loss_db_per_m, static_cast<float>(alpha * kDbPerNeper));
    // Zero-thickness metal: the loss is unbounded and says so.
    EXPECT_TRUE(std::isnan(r.odd.conductor_loss_db_per_m));
}

}  // namespace
}  // namespace quarven::lines
