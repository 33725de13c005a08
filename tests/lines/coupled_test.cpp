// The coupled microstrip and coupled stripline: the modes' order and limits, dispersion,
// thickness, and the figures derived from the modes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "calc/lines/coupled_microstrip.h"
#include "calc/lines/coupled_stripline.h"
#include "calc/lines/microstrip_single.h"

namespace quarven::lines {
namespace {

struct Pair {
    float u;  // W / H
    float g;  // S / H
    float er;
};
const std::array<Pair, 8> kPairs{{
    {0.1f, 0.1f, 2.2f},
    {0.1f, 2.0f, 9.8f},
    {0.5f, 0.2f, 4.4f},
    {1.0f, 1.0f, 4.4f},
    {1.0f, 0.1f, 12.9f},
    {3.0f, 0.5f, 3.0f},
    {10.0f, 1.0f, 1.5f},
    {2.0f, 10.0f, 18.0f},
}};

// Within Kirschning and Jansen's range the even mode lies above the single line and the odd
// one below it; both permittivities between 1 and Er, the even one above the odd one
// (the odd mode's field crosses the gap in air).
TEST(CoupledMicrostrip, ModesStraddleTheSingleLine) {
    for (const Pair& p : kPairs) {
        const CoupledModes m = CoupledMicrostripModes(p.u, p.g, 1.0L, 0.0L, p.er, 0.0L);
        const long double er0 = MicrostripEffectiveEr(p.u, p.er);
        const long double zl = MicrostripAirZo(p.u) / std::sqrt(er0);
        EXPECT_GT(m.even_zo, zl) << p.u << " " << p.g << " " << p.er;
        EXPECT_LT(m.odd_zo, zl) << p.u << " " << p.g << " " << p.er;
        EXPECT_GT(m.even_er, m.odd_er) << p.u << " " << p.g << " " << p.er;
        EXPECT_LT(m.even_er, p.er);
        EXPECT_GT(m.odd_er, 1.0L);
    }
}

// Far apart (S = 10 H, the edge of the model's range) the pair is two single lines: each mode
// within 1.5 % of Hammerstad and Jensen's line (1.1 % off for the odd mode of W/H = 5 in air,
// the fitted model's own error). In air both modes' permittivities are 1 exactly.
TEST(CoupledMicrostrip, FarApartAndInAir) {
    for (float u : {0.2f, 1.0f, 5.0f}) {
        for (float er : {1.0f, 4.4f, 10.0f}) {
            const CoupledModes m = CoupledMicrostripModes(u, 10.0L, 1.0L, 0.0L, er, 0.0L);
            const long double zl = MicrostripAirZo(u) / std::sqrt(MicrostripEffectiveEr(u, er));
            EXPECT_NEAR(m.even_zo / zl, 1.0L, 0.015L) << u << " " << er;
            EXPECT_NEAR(m.odd_zo / zl, 1.0L, 0.015L) << u << " " << er;
            if (er == 1.0f) {
                EXPECT_NEAR(m.even_er, 1.0L, 1e-15L);
                EXPECT_NEAR(m.odd_er, 1.0L, 1e-15L);
            }
        }
    }
}

// Dispersion: each mode's permittivity rises with frequency towards Er, and at a low
// frequency (1 MHz on 1 mm: fn = 0.001 GHz mm) the modes are the static ones (Q23 of the odd
// impedance is linear in fn: 1e-5).
TEST(CoupledMicrostrip, PermittivityRisesWithFrequency) {
    for (const Pair& p : kPairs) {
        const CoupledModes statics = CoupledMicrostripModes(p.u, p.g, 1.0L, 0.0L, p.er, 0.0L);
        const CoupledModes low = CoupledMicrostripModes(p.u, p.g, 1.0L, 0.0L, p.er, 1.0L);
        EXPECT_NEAR(low.even_zo / statics.even_zo, 1.0L, 1e-4L);
        EXPECT_NEAR(low.odd_zo / statics.odd_zo, 1.0L, 1e-4L);
        CoupledModes last = statics;
        for (long double f : {2000.0L, 5000.0L, 10000.0L, 15000.0L}) {
            const CoupledModes m = CoupledMicrostripModes(p.u, p.g, 1.0L, 0.0L, p.er, f);
            if (p.er > 1.0f) {
                EXPECT_GT(m.even_er, last.even_er) << p.u << " " << p.g << " f " << f;
                EXPECT_GT(m.odd_er, last.odd_er) << p.u << " " << p.g << " f " << f;
            }
            EXPECT_LT(m.even_er, p.er);
            last = m;
        }
    }
}

// Metal of thickness t adds capacitance to both modes: both impedances fall. On the
// stripline the odd mode falls by the larger share (the walls of the gap face each other in
// the same dielectric); on microstrip that field is in air, and Jansen's dt = t / (S Er)
// gives it little weight on a high permittivity.
TEST(CoupledLines, ThicknessLowersBothModes) {
    for (const Pair& p : kPairs) {
        const long double t = 0.05L * std::fmin(p.u, p.g);
        const CoupledModes thin = CoupledMicrostripModes(p.u, p.g, 1.0L, 0.0L, p.er, 0.0L);
        const CoupledModes thick = CoupledMicrostripModes(p.u, p.g, 1.0L, t, p.er, 0.0L);
        EXPECT_LT(thick.even_zo, thin.even_zo) << p.u << " " << p.g;
        EXPECT_LT(thick.odd_zo, thin.odd_zo) << p.u << " " << p.g;
        const CoupledImpedances s0 = CoupledStriplineZo(p.u, p.g, 2.0L, 0.0L, p.er);
        const CoupledImpedances st = CoupledStriplineZo(p.u, p.g, 2.0L, t, p.er);
        EXPECT_LT(st.even, s0.even) << p.u << " " << p.g;
        EXPECT_LT(st.odd / s0.odd, st.even / s0.even) << p.u << " " << p.g;
    }
}

// The thick-strip impedances are Cohn's exact ones scaled by what his thick-strip form says
// the thickness does: continuous as t -> 0 (the fringing term goes as t ln t).
TEST(CoupledStripline, ThinMetalApproachesTheExactForm) {
    const CoupledImpedances exact = CoupledStriplineZo(0.7L, 0.4L, 2.0L, 0.0L, 4.0L);
    const CoupledImpedances thin = CoupledStriplineZo(0.7L, 0.4L, 2.0L, 1e-7L, 4.0L);
    EXPECT_NEAR(thin.even / exact.even, 1.0L, 1e-5L);
    EXPECT_NEAR(thin.odd / exact.odd, 1.0L, 1e-5L);
}

// Tracks far apart (S = 4b) are two single striplines: with metal the even mode gains the
// capacitance Wheeler's thick single strip gains (MTT-26, 1978, evaluated here from the
// printed formula), and lies within the 0.5 % by which Wheeler's zero-thickness form differs
// from the exact one (at W = 2b) of his strip. The odd mode keeps its gap-wall term
// 2 e t / S, which a gap this wide no longer holds (within 1 % of the single strip at
// t = b/10, where it is 0.6 % below the field). In one dielectric the impedances scale as
// 1 / sqrt(Er).
TEST(CoupledStripline, FarApartThickTracksAreSingleStriplines) {
    const auto wheeler = [](long double w, long double b, long double t) {
        const long double x = t / b;
        long double m = w / (b - t);
        if (t > 0.0L) {
            const long double n = 2.0L / (1.0L + 2.0L / 3.0L * x / (1.0L - x));
            m += x / (kPi * (1.0L - x)) *
                 (1.0L - 0.5L * std::log(std::pow(x / (2.0L - x), 2.0L) +
                                         std::pow(0.0796L * x / (w / b + 1.1L * x), n)));
        }
        const long double p = 8.0L / (kPi * m);
        return kEta0 / (4.0L * kPi) *
               std::log(1.0L + 4.0L / (kPi * m) * (p + std::sqrt(p * p + 6.27L)));
    };
    for (long double w : {0.1L, 0.5L, 2.0L}) {
        const CoupledImpedances thin = CoupledStriplineZo(w, 4.0L, 1.0L, 0.0L, 1.0L);
        for (long double t : {0.02L, 0.05L, 0.1L}) {
            const CoupledImpedances z = CoupledStriplineZo(w, 4.0L, 1.0L, t, 1.0L);
            const long double single = wheeler(w, 1.0L, t);
            const long double gained = kEta0 / z.even - kEta0 / thin.even;
            const long double wheeler_gained = kEta0 / single - kEta0 / wheeler(w, 1.0L, 0.0L);
            EXPECT_NEAR(gained / wheeler_gained, 1.0L, 1e-4L) << w << " " << t;
            EXPECT_NEAR(z.even / single, 1.0L, 6e-3L) << w << " " << t;
            EXPECT_NEAR(z.odd / single, 1.0L, 1e-2L) << w << " " << t;
            EXPECT_LT(z.odd, z.even) << w << " " << t;
            const CoupledImpedances filled = CoupledStriplineZo(w, 4.0L, 1.0L, t, 4.0L);
            EXPECT_NEAR(filled.even * 2.0L / z.even, 1.0L, 1e-12L);
        }
    }
}

// The whole line: Zdiff and Zcomm from the dispersed modes, and the losses of each mode.
TEST(CoupledMicrostrip, FiguresOfTheWholeLine) {
    const LineInput in{0.25f, 0.15f, 0.2f, 0.035f, 4.3f, 0.02f, 5000.0f, 5.8e7f};
    const CoupledModes m =
        CoupledMicrostripModes(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er, in.freq_mhz);
    const LineResult r = CoupledMicrostrip(in);
    EXPECT_FLOAT_EQ(r.zdiff_ohm, static_cast<float>(2.0L * m.odd_zo));
    EXPECT_FLOAT_EQ(r.zcomm_ohm, static_cast<float>(m.even_zo / 2.0L));
    EXPECT_FLOAT_EQ(r.even.effective_er, static_cast<float>(m.even_er));
    EXPECT_GT(r.coupling, 0.0f);
    EXPECT_LT(r.coupling, 1.0f);
    // The dielectric loss of each mode with its filling factor (Eeff - 1)/(Er - 1).
    const long double k0 = 2.0L * kPi * 5e9L / kLightSpeed;
    const long double q = (m.odd_er - 1.0L) / (4.3L - 1.0L);
    EXPECT_NEAR(r.odd.dielectric_loss_db_per_m /
                    (k0 / 2.0L * 4.3L / std::sqrt(m.odd_er) * q * 0.02L * kDbPerNeper),
                1.0L, 1e-6L);
    // The conductor loss grows as the root of the frequency (the skin depth) for both modes.
    LineInput higher = in;
    higher.freq_mhz = 4.0f * in.freq_mhz;
    const LineResult r4 = CoupledMicrostrip(higher);
    EXPECT_GT(r.even.conductor_loss_db_per_m, 0.0f);
    EXPECT_GT(r.odd.conductor_loss_db_per_m, r.even.conductor_loss_db_per_m);
    // Between 5 and 20 GHz the odd mode also disperses, which moves its Zo a little.
    EXPECT_NEAR(r4.odd.conductor_loss_db_per_m / r.odd.conductor_loss_db_per_m, 2.0f, 0.05f);
}

}  // namespace
}  // namespace quarven::lines
