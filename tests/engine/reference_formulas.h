// The line formulas written out a second time, straight from their published forms, for
// tests that derive expected values. Evaluated in long double; a value becomes a float only
// where the program stores it or where the formula holds it as a single (x = t/b of the
// stripline, the arguments and results of cosh, acosh and the impedance functions).
// Shares no code with the engine on purpose.
#pragma once

#include <cmath>

namespace quarven::reference {

using Ext = long double;

inline float Single(Ext value) {
    return static_cast<float>(value);
}

inline constexpr Ext kPi = static_cast<Ext>(3.1415927f);
inline constexpr Ext kEta0 = static_cast<Ext>(376.99112f);  // 120 pi as a single

// ZoConvergence: target / achieved strictly inside the single bounds 0.99998 .. 1.00002.
inline bool Converged(Ext ratio) {
    return ratio > static_cast<Ext>(0.99998f) && ratio < static_cast<Ext>(1.00002f);
}

// cosh(x) = (e^x + 1/e^x) / 2 and acosh(x) = ln(x + sqrt(x^2 - 1)), single in, single out.
inline float Cosh(float x) {
    const Ext ex = std::exp(static_cast<Ext>(x));
    return Single((ex + 1.0L / ex) / 2.0L);
}
inline float Acosh(float x) {
    const Ext xe = x;
    return Single(std::log(xe + std::sqrt(xe * xe - 1.0L)));
}

// Surface resistance sqrt(pi f mu0 / sigma) with f in MHz, stored as a single.
inline float SurfaceResistance(float f_mhz, float sigma) {
    return Single(std::sqrt(kPi * f_mhz * 0.4L * kPi / static_cast<Ext>(sigma)));
}

struct StriplineResult {
    float zo;
    float loss_np_per_mm;
};

// Wheeler's stripline (Cohn's thick strip from t/b = 0.38) and Wheeler's conductor loss.
inline StriplineResult Stripline(float w_in, float b_in, float t_in, float root_er, float rs) {
    const Ext w = w_in;
    const Ext b = b_in;
    const Ext t = t_in;
    const float x_single = Single(t / b);
    const Ext x = x_single;
    const Ext m = 2.0L / (1.0L + 2.0L * x / (3.0L * (1.0L - x)));
    const Ext power = std::exp(m * std::log(0.0796L * x / (w / b + 1.1L * x)));
    const Ext dw = x / (kPi * (1.0L - x)) *
                   (1.0L - 0.5L * std::log((x / (2.0L - x)) * (x / (2.0L - x)) + power));
    const Ext q = 1.0L / (w / (b - t) + dw);
    const Ext p = 8.0L * q / kPi;
    const Ext e = 1.0L + (4.0L * q / kPi) * (p + std::sqrt(p * p + 6.27L));
    const Ext l = std::log(e) / kPi;
    float zo = Single(static_cast<Ext>(94.24778f) * l / root_er);
    if (x_single >= 0.38f) {
        const Ext s = 1.0L - t / b;
        const Ext c = (2.0L / s) * std::log(1.0L / s + 1.0L) -
                      (1.0L / s - 1.0L) * std::log(1.0L / (s * s) - 1.0L);
        zo = Single(static_cast<Ext>(94.24778f) / (w / (b * s) + c / kPi) / root_er);
    }
    const Ext big_s = std::sqrt(1.0L + 6.27L * (kPi / (8.0L * q)) * (kPi / (8.0L * q)));
    const Ext a1 = 30.0L * (3.135L / big_s - (1.0L + big_s - 0.303L / big_s) * p * p) /
                   (std::exp(kPi * l) * ((b - t) / q));
    const Ext a2 = 1.0L + 2.0L / q - (3.0L * x / (2.0L - x) + std::log(x / (2.0L - x))) / kPi;
    return {zo, Single(-static_cast<Ext>(rs) * a1 * a2 / (kEta0 * zo))};
}

// Hammerstad-Jensen Z01 of the air line, single in, single out.
inline float MicrostripZ01(float u_in) {
    const Ext u = u_in;
    const Ext f = 6.0L + (2.0L * kPi - 6.0L) * std::exp(-std::exp(0.7528L * std::log(30.666L / u)));
    return Single(60.0L * std::log(f / u + std::sqrt(1.0L + (2.0L / u) * (2.0L / u))));
}

struct MicrostripStaticResult {
    float zo;
    float effective_er;
    float loss_np_per_mm;
};

// Hammerstad-Jensen with thickness correction, and the Pucel-Masse-Hartwig loss.
inline MicrostripStaticResult MicrostripStatic(float u_in, float w_mm, float h_mm, float t_mm,
                                               float er_in, float rs) {
    const Ext u = u_in;
    const Ext h = h_mm;
    const Ext t = t_mm;
    const Ext er = er_in;
    const Ext big_t = t / h;
    const Ext c = Cosh(Single(std::sqrt(6.517L * u)));
    const Ext coth2 = c * c / (c * c - 1.0L);
    const Ext lg = std::log(1.0L + static_cast<Ext>(10.873127f) / (big_t * coth2));
    const Ext du1 = big_t / kPi * lg;
    const Ext sech = 1.0L / Cosh(Single(std::sqrt(er - 1.0L)));
    const Ext dur = big_t / kPi * (1.0L + sech) / 2.0L * lg;
    const Ext ur = u + dur;
    const Ext u1 = u + du1;
    const Ext a = 1.0L +
                  std::log((std::pow(ur, 4.0L) + (ur / 52.0L) * (ur / 52.0L)) /
                           (std::pow(ur, 4.0L) + 0.432L)) /
                      49.0L +
                  std::log(1.0L + std::pow(ur / 18.1L, 3.0L)) / 18.7L;
    const Ext b = 0.564L * std::exp(0.053L * std::log((er - 0.9L) / (er + 3.0L)));
    const Ext eps =
        (er + 1.0L) / 2.0L + (er - 1.0L) / 2.0L * std::exp(-a * b * std::log(1.0L + 10.0L / ur));
    const Ext z1 = MicrostripZ01(Single(u1));
    const Ext zr = MicrostripZ01(Single(ur));
    const float eff = Single(eps * (z1 / zr) * (z1 / zr));
    const float zs = Single(zr / std::sqrt(eps));

    const Ext bv = u < 0.1592L ? 2.0L * kPi * w_mm : h;
    const Ext we = u + 1.25L * t * (1.0L + std::log(2.0L * bv / t)) / (kPi * h);
    const Ext k = u < 1.0L ? (32.0L - we * we) / ((32.0L + we * we) * 2.0L * kPi * zs)
                           : (we + 0.666667L * we / (we + 1.444L)) * zs * eff / (kEta0 * kEta0);
    const Ext am = 1.0L + (1.0L + 1.25L * std::log(2.0L * bv / t) / kPi) / we;
    return {zs, eff, Single(am * k * rs / h)};
}

// Kirschning-Jansen effective permittivity at f (MHz).
inline float MicrostripDispersion(float u_in, float f_mhz, float h_mm, float er_in,
                                  float static_effective_er) {
    const Ext u = u_in;
    const Ext er = er_in;
    const Ext fn = static_cast<Ext>(f_mhz) * h_mm / 1000.0L;
    const Ext p1 = 0.27488L + (0.6315L + 0.525L / std::pow(1.0L + 0.0157L * fn, 20.0L)) * u -
                   0.065683L * std::exp(-8.7513L * u);
    const Ext p2 = 0.33622L * (1.0L - std::exp(-0.03442L * er));
    const Ext p3 =
        0.0363L * std::exp(-4.6L * u) * (1.0L - std::exp(-std::exp(4.97L * std::log(fn / 38.7L))));
    const Ext p4 = 1.0L + 2.751L * (1.0L - std::exp(-std::pow(er / 15.916L, 8.0L)));
    const Ext p = p1 * p2 * std::exp(1.5763L * std::log((0.1844L + p3 * p4) * fn));
    return Single(er - (er - static_effective_er) / (1.0L + p));
}

struct MicrostripResult {
    float zo;  // at the test frequency
    float static_zo;
    float effective_er;
    float root_er;  // sqrt(EffectiveEr), as the per-metre results use it
};

// Analysis of a stored width: u = W / H, then the static and dispersive evaluation.
inline MicrostripResult MicrostripAnalysis(float w, float h, float t, float er, float f_mhz,
                                           float rs) {
    const float u = Single(static_cast<Ext>(w) / h);
    const MicrostripStaticResult s = MicrostripStatic(u, w, h, t, er, rs);
    const float eff = MicrostripDispersion(u, f_mhz, h, er, s.effective_er);
    const float zo = Single(std::sqrt(static_cast<Ext>(eff) / s.effective_er) * s.zo);
    return {zo, s.zo, eff, Single(std::sqrt(static_cast<Ext>(eff)))};
}

// Capacitance per metre, pF: (10000 / 3) RootEr / Zo.
inline float CapacitancePfPerM(float root_er, float zo) {
    return Single((10000.0L / 3.0L) * root_er / zo);
}

}  // namespace quarven::reference
