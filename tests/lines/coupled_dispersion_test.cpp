// The dispersion of coupled microstrip against an evaluation of Kirschning and Jansen's
// printed equations (IEEE Trans. MTT-32, 1984, pp. 83-90, with their corrections, MTT-33,
// 1985, p. 288, as reprinted in the Qucs technical documentation, "Parallel coupled
// microstrip lines"), written out here term by term in long double with powl, on Hammerstad
// and Jensen's single line (MTT-S Digest 1980) and its dispersion (Kirschning and Jansen,
// Electronics Letters 1982; Jansen and Kirschning, AEU 1983). Zero thickness, H = 1 mm, so
// that f in GHz is fn.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "calc/lines/coupled_microstrip.h"

namespace quarven::lines {
namespace {

using LD = long double;

LD P(LD base, LD exponent) {
    return std::pow(base, exponent);
}

constexpr LD kEta = 376.730313461770655L;  // 4 pi 1e-7 c
constexpr LD kPiL = 3.141592653589793238462643383279502884L;

LD HjAirZo(LD u) {
    const LD f = 6.0L + (2.0L * kPiL - 6.0L) * std::exp(-P(30.666L / u, 0.7528L));
    return kEta / (2.0L * kPiL) * std::log(f / u + std::sqrt(1.0L + P(2.0L / u, 2.0L)));
}

LD HjEeff(LD u, LD er) {
    const LD a = 1.0L +
                 std::log((P(u, 4.0L) + P(u / 52.0L, 2.0L)) / (P(u, 4.0L) + 0.432L)) / 49.0L +
                 std::log(1.0L + P(u / 18.1L, 3.0L)) / 18.7L;
    const LD b = 0.564L * P((er - 0.9L) / (er + 3.0L), 0.053L);
    return (er + 1.0L) / 2.0L + (er - 1.0L) / 2.0L * P(1.0L + 10.0L / u, -a * b);
}

struct Reference {
    LD even_zo;
    LD odd_zo;
    LD even_er;
    LD odd_er;
};

Reference Evaluate(LD u, LD g, LD er, LD fn) {
    // Single line, static and dispersed.
    const LD e0 = HjEeff(u, er);
    const LD z0 = HjAirZo(u) / std::sqrt(e0);
    const LD p1 = 0.27488L + (0.6315L + 0.525L / P(1.0L + 0.0157L * fn, 20.0L)) * u -
                  0.065683L * std::exp(-8.7513L * u);
    const LD p2 = 0.33622L * (1.0L - std::exp(-0.03442L * er));
    const LD p3 = 0.0363L * std::exp(-4.6L * u) * (1.0L - std::exp(-P(fn / 38.7L, 4.97L)));
    const LD p4 = 1.0L + 2.751L * (1.0L - std::exp(-P(er / 15.916L, 8.0L)));
    const LD ef = er - (er - e0) / (1.0L + p1 * p2 * P((0.1844L + p3 * p4) * fn, 1.5763L));
    const LD r1 = 0.03891L * P(er, 1.4L);
    const LD r2 = 0.267L * P(u, 7.0L);
    const LD r3 = 4.766L * std::exp(-3.228L * P(u, 0.641L));
    const LD r4 = 0.016L + P(0.0514L * er, 4.524L);
    const LD r5 = P(fn / 28.843L, 12.0L);
    const LD r6 = 22.2L * P(u, 1.92L);
    const LD r7 = 1.206L - 0.3144L * std::exp(-r1) * (1.0L - std::exp(-r2));
    const LD r8 =
        1.0L +
        1.275L * (1.0L - std::exp(-0.004625L * r3 * P(er, 1.674L) * P(fn / 18.365L, 2.745L)));
    const LD r9 = 5.086L * r4 * r5 / (0.3838L + 0.386L * r4) * std::exp(-r6) /
                  (1.0L + 1.2992L * r5) * P(er - 1.0L, 6.0L) / (1.0L + 10.0L * P(er - 1.0L, 6.0L));
    const LD r10 = 0.00044L * P(er, 2.136L) + 0.0184L;
    const LD r11 = P(fn / 19.47L, 6.0L) / (1.0L + 0.0962L * P(fn / 19.47L, 6.0L));
    const LD r12 = 1.0L / (1.0L + 0.00245L * u * u);
    const LD r13 = 0.9408L * P(ef, r8) - 0.9603L;
    const LD r14 = (0.9408L - r9) * P(e0, r8) - 0.9603L;
    const LD r15 = 0.707L * r10 * P(fn / 12.3L, 1.097L);
    const LD r16 = 1.0L + 0.0503L * er * er * r11 * (1.0L - std::exp(-P(u / 15.0L, 6.0L)));
    const LD r17 = r7 * (1.0L - 1.1241L * r12 / r16 * std::exp(-0.026L * P(fn, 1.15656L) - r15));
    const LD zf = z0 * P(r13 / r14, r17);

    // Static modes.
    const LD v = u * (20.0L + g * g) / (10.0L + g * g) + g * std::exp(-g);
    const LD ae = 1.0L +
                  std::log((P(v, 4.0L) + P(v / 52.0L, 2.0L)) / (P(v, 4.0L) + 0.432L)) / 49.0L +
                  std::log(1.0L + P(v / 18.1L, 3.0L)) / 18.7L;
    const LD be = 0.564L * P((er - 0.9L) / (er + 3.0L), 0.053L);
    const LD ee0 = 0.5L * (er + 1.0L) + 0.5L * (er - 1.0L) * P(1.0L + 10.0L / v, -ae * be);
    const LD ao = 0.7287L * (e0 - 0.5L * (er + 1.0L)) * (1.0L - std::exp(-0.179L * u));
    const LD bo = 0.747L * er / (0.15L + er);
    const LD co = bo - (bo - 0.207L) * std::exp(-0.414L * u);
    const LD doo = 0.593L + 0.694L * std::exp(-0.562L * u);
    const LD eo0 = (0.5L * (er + 1.0L) + ao - e0) * std::exp(-co * P(g, doo)) + e0;
    const LD q1 = 0.8695L * P(u, 0.194L);
    const LD q2 = 1.0L + 0.7519L * g + 0.189L * P(g, 2.31L);
    const LD q3 = 0.1975L + P(16.6L + P(8.4L / g, 6.0L), -0.387L) +
                  std::log(P(g, 10.0L) / (1.0L + P(g / 3.4L, 10.0L))) / 241.0L;
    const LD q4 = q1 / q2 * 2.0L / (std::exp(-g) * P(u, q3) + (2.0L - std::exp(-g)) * P(u, -q3));
    const LD q5 = 1.794L + 1.14L * std::log(1.0L + 0.638L / (g + 0.517L * P(g, 2.43L)));
    const LD q6 = 0.2305L + std::log(P(g, 10.0L) / (1.0L + P(g / 5.8L, 10.0L))) / 281.3L +
                  std::log(1.0L + 0.598L * P(g, 1.154L)) / 5.1L;
    const LD q7 = (10.0L + 190.0L * g * g) / (1.0L + 82.3L * P(g, 3.0L));
    const LD q8 = std::exp(-6.5L - 0.95L * std::log(g) - P(g / 0.15L, 5.0L));
    const LD q9 = std::log(q7) * (q8 + 1.0L / 16.5L);
    const LD q10 = q4 - q5 / q2 * P(u, q6 * P(u, -q9));
    const LD ze0 = std::sqrt(e0 / ee0) * z0 / (1.0L - z0 / kEta * std::sqrt(e0) * q4);
    const LD zo0 = std::sqrt(e0 / eo0) * z0 / (1.0L - z0 / kEta * std::sqrt(e0) * q10);

    // Dispersion of the modes' permittivities.
    const LD p5 = 0.334L * std::exp(-3.3L * P(er / 15.0L, 3.0L)) + 0.746L;
    const LD p6 = p5 * std::exp(-P(fn / 18.0L, 0.368L));
    const LD p7 =
        1.0L + 4.069L * p6 * P(g, 0.479L) * std::exp(-1.347L * P(g, 0.595L) - 0.17L * P(g, 2.5L));
    const LD fe = p1 * p2 * P((p3 * p4 + 0.1844L * p7) * fn, 1.5763L);
    const LD p8 = 0.7168L * (1.0L + 1.076L / (1.0L + 0.0576L * (er - 1.0L)));
    const LD p9 = p8 - 0.7913L * (1.0L - std::exp(-P(fn / 20.0L, 1.424L))) *
                           std::atan(2.481L * P(er / 8.0L, 0.946L));
    const LD p10 = 0.242L * P(er - 1.0L, 0.55L);
    const LD p11 =
        0.6366L * (std::exp(-0.3401L * fn) - 1.0L) * std::atan(1.263L * P(u / 3.0L, 1.629L));
    const LD p12 = p9 + (1.0L - p9) / (1.0L + 1.183L * P(u, 1.376L));
    const LD p13 = 1.695L * p10 / (0.414L + 1.605L * p10);
    const LD p14 = 0.8928L + 0.1072L * (1.0L - std::exp(-0.42L * P(fn / 20.0L, 3.215L)));
    const LD p15 =
        std::fabs(1.0L - 0.8928L * (1.0L + p11) * std::exp(-p13 * P(g, 1.092L)) * p12 / p14);
    const LD fo = p1 * p2 * P((p3 * p4 + 0.1844L) * fn * p15, 1.5763L);
    const LD eef = er - (er - ee0) / (1.0L + fe);
    const LD eof = er - (er - eo0) / (1.0L + fo);

    // Dispersion of the even mode's impedance.
    const LD q11 = 0.893L * (1.0L - 0.3L / (1.0L + 0.7L * (er - 1.0L)));
    const LD q12 = 2.121L * P(fn / 20.0L, 4.91L) / (1.0L + q11 * P(fn / 20.0L, 4.91L)) *
                   std::exp(-2.87L * g) * P(g, 0.902L);
    const LD q13 = 1.0L + 0.038L * P(er / 8.0L, 5.1L);
    const LD q14 = 1.0L + 1.203L * P(er / 15.0L, 4.0L) / (1.0L + P(er / 15.0L, 4.0L));
    const LD q15 =
        1.887L * std::exp(-1.5L * P(g, 0.84L)) * P(g, q14) /
        (1.0L + 0.41L * P(fn / 15.0L, 3.0L) * P(u, 2.0L / q13) / (0.125L + P(u, 1.626L / q13)));
    const LD q16 = q15 * (1.0L + 9.0L / (1.0L + 0.403L * P(er - 1.0L, 2.0L)));
    const LD q17 = 0.394L * (1.0L - std::exp(-1.47L * P(u / 7.0L, 0.672L))) *
                   (1.0L - std::exp(-4.25L * P(fn / 20.0L, 1.87L)));
    const LD q18 =
        0.61L * (1.0L - std::exp(-2.13L * P(u / 8.0L, 1.593L))) / (1.0L + 6.544L * P(g, 4.17L));
    const LD q19 =
        0.21L * P(g, 4.0L) /
        ((1.0L + 0.18L * P(g, 4.9L)) * (1.0L + 0.1L * u * u) * (1.0L + P(fn / 24.0L, 3.0L)));
    const LD q20 = q19 * (0.09L + 1.0L / (1.0L + 0.1L * P(er - 1.0L, 2.7L)));
    const LD q21 = std::fabs(1.0L - 42.54L * P(g, 0.133L) * std::exp(-0.812L * g) * P(u, 2.5L) /
                                        (1.0L + 0.033L * P(u, 2.5L)));
    const LD re = P(fn / 28.843L, 12.0L);
    const LD qe = 0.016L + P(0.0514L * er * q21, 4.524L);
    const LD pe = 4.766L * std::exp(-3.228L * P(u, 0.641L));
    const LD de = 5.086L * qe * re / (0.3838L + 0.386L * qe) * std::exp(-22.2L * P(u, 1.92L)) /
                  (1.0L + 1.2992L * re) * P(er - 1.0L, 6.0L) / (1.0L + 10.0L * P(er - 1.0L, 6.0L));
    const LD ce =
        1.0L +
        1.275L * (1.0L - std::exp(-0.004625L * pe * P(er, 1.674L) * P(fn / 18.365L, 2.745L))) -
        q12 + q16 - q17 + q18 + q20;
    const LD zef =
        ze0 * P((0.9408L * P(ef, ce) - 0.9603L) / ((0.9408L - de) * P(e0, ce) - 0.9603L), r17);

    // Dispersion of the odd mode's impedance.
    const LD q29 = 15.16L / (1.0L + 0.196L * P(er - 1.0L, 2.0L));
    const LD x13 = P((er - 1.0L) / 13.0L, 12.0L);
    const LD q26 = 30.0L - 22.2L * x13 / (1.0L + 3.0L * x13) - q29;
    const LD q28 = 0.149L * P(er - 1.0L, 3.0L) / (94.5L + 0.038L * P(er - 1.0L, 3.0L));
    const LD q27 =
        0.4L * P(g, 0.84L) * (1.0L + 2.5L * P(er - 1.0L, 1.5L) / (5.0L + P(er - 1.0L, 1.5L)));
    const LD q25 = 0.3L * fn * fn / (10.0L + fn * fn) *
                   (1.0L + 2.333L * P(er - 1.0L, 2.0L) / (5.0L + P(er - 1.0L, 2.0L)));
    const LD q24 = 2.506L * q28 * P(u, 0.894L) / (3.575L + P(u, 0.894L)) *
                   P((1.0L + 1.3L * u) * fn / 99.25L, 4.29L);
    const LD q23 = 1.0L + 0.005L * fn * q27 /
                              ((1.0L + 0.812L * P(fn / 15.0L, 1.9L)) * (1.0L + 0.025L * u * u));
    const LD q22 = 0.925L * P(fn / q26, 1.536L) / (1.0L + 0.3L * P(fn / 30.0L, 1.536L));
    const LD zof =
        zf + (zo0 * P(eof / eo0, q22) - zf * q23) / (1.0L + q24 + P(0.46L * g, 2.2L) * q25);
    return {zef, zof, eef, eof};
}

struct Case {
    LD u;
    LD g;
    LD er;
    LD fn;  // GHz mm
};
constexpr std::array<Case, 7> kCases{{
    {0.5L, 0.3L, 4.4L, 5.0L},
    {1.0L, 1.0L, 9.8L, 10.0L},
    {2.0L, 0.2L, 2.2L, 15.0L},
    {0.2L, 2.0L, 12.9L, 8.0L},
    {5.0L, 0.5L, 6.15L, 3.0L},
    {0.1L, 0.1L, 18.0L, 12.0L},
    {10.0L, 10.0L, 3.0L, 1.0L},
}};

// The model's modes at frequency are those of the printed equations: the program forms the
// powers as exp/log pairs and shares terms between the modes, in double, so they agree to a
// few parts in 1e12.
TEST(CoupledMicrostripDispersion, AgreesWithThePrintedEquations) {
    for (const Case& c : kCases) {
        const Reference ref = Evaluate(c.u, c.g, c.er, c.fn);
        const CoupledModes m =
            CoupledMicrostripModes(static_cast<Real>(c.u), static_cast<Real>(c.g), 1.0, 0.0,
                                   static_cast<Real>(c.er), static_cast<Real>(1000.0L * c.fn));
        EXPECT_NEAR(m.even_zo / ref.even_zo, 1.0L, 1e-12L) << c.u << " " << c.g << " " << c.er;
        EXPECT_NEAR(m.odd_zo / ref.odd_zo, 1.0L, 1e-12L) << c.u << " " << c.g << " " << c.er;
        EXPECT_NEAR(m.even_er / ref.even_er, 1.0L, 1e-12L) << c.u << " " << c.g << " " << c.er;
        EXPECT_NEAR(m.odd_er / ref.odd_er, 1.0L, 1e-12L) << c.u << " " << c.g << " " << c.er;
    }
}

// Each mode's permittivity at frequency lies between its static value and Er, and rises with
// frequency; towards f = 0 both modes return to their static values.
TEST(CoupledMicrostripDispersion, BetweenTheStaticValueAndEr) {
    for (const Case& c : kCases) {
        const auto at = [&](LD fn) {
            return CoupledMicrostripModes(static_cast<Real>(c.u), static_cast<Real>(c.g), 1.0, 0.0,
                                          static_cast<Real>(c.er), static_cast<Real>(1000.0L * fn));
        };
        const CoupledModes statics = at(0.0L);
        const CoupledModes tiny = at(1e-6L);
        EXPECT_NEAR(tiny.even_er / statics.even_er, 1.0L, 1e-9L);
        EXPECT_NEAR(tiny.odd_er / statics.odd_er, 1.0L, 1e-9L);
        EXPECT_NEAR(tiny.even_zo / statics.even_zo, 1.0L, 1e-7L);
        EXPECT_NEAR(tiny.odd_zo / statics.odd_zo, 1.0L, 1e-7L);
        CoupledModes last = statics;
        for (LD fn : {0.5L * c.fn, c.fn, 1.5L * c.fn}) {
            const CoupledModes m = at(fn);
            EXPECT_GT(m.even_er, last.even_er) << c.u << " " << c.g << " fn " << fn;
            EXPECT_GT(m.odd_er, last.odd_er) << c.u << " " << c.g << " fn " << fn;
            EXPECT_LT(m.even_er, c.er);
            EXPECT_LT(m.odd_er, c.er);
            last = m;
        }
    }
}

}  // namespace
}  // namespace quarven::lines
