// Microstrip (type 7): a track of width W and thickness t on a substrate of height H and
// permittivity Er over a ground plane, air above. Hammerstad-Jensen (1980) for the static
// impedance and effective permittivity with thickness correction, Kirschning-Jansen (1982)
// for dispersion, and the Pucel-Masse-Hartwig conductor loss.
#include <cmath>

#include "line_steps.h"

namespace quarven {
namespace {

Real Power(Real base, Real exponent) {
    return std::exp(exponent * std::log(base));
}

}  // namespace

// Hammerstad-Jensen, air dielectric and zero thickness, with 60 for eta0 / (2 pi):
// Z01(u) = 60 ln(F(u)/u + sqrt(1 + (2/u)^2)), F(u) = 6 + (2 pi - 6) exp(-(30.666/u)^0.7528).
float MicrostripAirZo(float u) {
    const Real ur = u;
    const float f = Store(6.0L + (2.0L * kPi - 6.0L) * std::exp(-Power(30.666L / ur, 0.7528L)));
    const Real two_over_u = 2.0L / ur;
    return Store(60.0L * std::log(f / ur + std::sqrt(1.0L + two_over_u * two_over_u)));
}

float MicrostripStatic(Engine& e, float u) {
    WorkingValues& w = e.work;
    const ParameterTable& p = e.parameters;
    const Real er = Input(p, kMicrostrip, 18);
    const Real h = Input(p, kMicrostrip, 23);
    const Real t = Input(p, kMicrostrip, 24);
    const Real width = Input(p, kMicrostrip, 22);

    // Thickness correction: the track behaves as a wider one, by du1 in air and dur in the
    // dielectric. 10.873127 is 4e held as a single.
    const float big_t = Store(t / h);
    const float x = Store(std::sqrt(6.517L * u));
    const float c = Cosh(x);
    const Real coth_squared = static_cast<Real>(c) * c / (static_cast<Real>(c) * c - 1.0L);
    const Real thickness_log =
        std::log(1.0L + static_cast<Real>(10.873127f) / (big_t * coth_squared));
    const float du1 = Store(big_t / kPi * thickness_log);
    const float sech = Store(1.0L / Cosh(Store(std::sqrt(er - 1.0L))));
    const float dur = Store(big_t / kPi * (1.0L + sech) / 2.0L * thickness_log);
    const float ur = Store(static_cast<Real>(u) + dur);
    const float u1 = Store(static_cast<Real>(u) + du1);

    // Effective permittivity of the zero-thickness line of width ratio ur.
    const Real ur4 = static_cast<Real>(ur) * ur * ur * ur;
    const Real ur52 = ur / 52.0L;
    const Real ur181 = ur / 18.1L;
    const float a = Store(1.0L + std::log((ur4 + ur52 * ur52) / (ur4 + 0.432L)) / 49.0L +
                          std::log(1.0L + ur181 * ur181 * ur181) / 18.7L);
    const float b = Store(0.564L * Power((er - 0.9L) / (er + 3.0L), 0.053L));
    const float eps =
        Store((er + 1.0L) / 2.0L +
              (er - 1.0L) / 2.0L * Power(1.0L + 10.0L / ur, -static_cast<Real>(a) * b));

    const Real z_u1 = MicrostripAirZo(u1);
    const Real z_ur = MicrostripAirZo(ur);
    w.static_effective_er = Store(eps * (z_u1 / z_ur) * (z_u1 / z_ur));
    const float zs = Store(z_ur / std::sqrt(static_cast<Real>(eps)));

    // Conductor loss (Pucel, Masse and Hartwig 1968), nepers per mm.
    const Real bv = u < 0.1592L ? 2.0L * kPi * width : h;
    const Real log_term = std::log(2.0L * bv / t);
    const float we = Store(u + 1.25L * t * (1.0L + log_term) / (kPi * h));
    float k;
    if (u < 1.0f) {
        k = Store((32.0L - static_cast<Real>(we) * we) /
                  ((32.0L + static_cast<Real>(we) * we) * 2.0L * kPi * zs));
    } else {
        k = Store((we + 0.666667L * we / (we + 1.444L)) * zs * w.static_effective_er /
                  (kFreeSpaceImpedance * kFreeSpaceImpedance));
    }
    const float am = Store(1.0L + (1.0L + 1.25L * log_term / kPi) / we);
    w.conductor_loss = Store(static_cast<Real>(am) * k * w.surface_resistance / h);
    return zs;
}

// Kirschning-Jansen: effective permittivity at the test frequency.
void MicrostripDispersion(Engine& e, float u) {
    WorkingValues& w = e.work;
    const ParameterTable& p = e.parameters;
    const Real er = Input(p, kMicrostrip, 18);
    const Real f = Input(p, kMicrostrip, 20);
    const Real h = Input(p, kMicrostrip, 23);
    const Real ur = u;

    const float fn = Store(f * h / 1000.0L);  // GHz mm
    const float p1 =
        Store(0.27488L + (0.6315L + 0.525L / std::pow(1.0L + 0.0157L * fn, 20.0L)) * ur -
              0.065683L * std::exp(-8.7513L * ur));
    const float p2 = Store(0.33622L * (1.0L - std::exp(-0.03442L * er)));
    const float p3 =
        Store(0.0363L * std::exp(-4.6L * ur) * (1.0L - std::exp(-Power(fn / 38.7L, 4.97L))));
    const float p4 = Store(1.0L + 2.751L * (1.0L - std::exp(-std::pow(er / 15.916L, 8.0L))));
    const float pp = Store(static_cast<Real>(p1) * p2 *
                           Power((0.1844L + static_cast<Real>(p3) * p4) * fn, 1.5763L));
    w.effective_er = Store(er - (er - w.static_effective_er) / (1.0L + pp));
}

void MicrostripStep(Engine& e, bool design) {
    WorkingValues& w = e.work;
    ParameterTable& p = e.parameters;
    const Real h = Input(p, kMicrostrip, 23);
    float& thickness = Input(p, kMicrostrip, 24);
    float u = Store(Input(p, kMicrostrip, 22) / h);

    // Static Zo limits from the width limits; the narrowest track is evaluated with the
    // thickness at most its own width.
    const float kept_thickness = thickness;
    if (thickness > e.limits.lower[22]) thickness = e.limits.lower[22];
    e.limits.upper[21] = MicrostripStatic(e, Store(e.limits.lower[22] / h));
    thickness = kept_thickness;
    e.limits.lower[21] = MicrostripStatic(e, Store(e.limits.upper[22] / h));

    if (design && !e.edit.metal_changed) {
        HoldZoWithinShownLimits(e);
        // Fixed-point iteration on u towards the dispersive Zo at the test frequency, from
        // the wide-strip estimate u = eta0 / (2 Zo sqrt(Er)).
        const Real zo = Input(p, kMicrostrip, 21);
        u = Store(kFreeSpaceImpedance / (2.0L * zo * w.root_er));
        float z = Store(zo);
        int rounds = 0;
        while (true) {
            u = Store(u / (zo / z));
            const Real zs = MicrostripStatic(e, u);
            if (static_cast<Real>(thickness) / h > u) thickness = Store(u * h);
            MicrostripDispersion(e, u);
            z = Store(std::sqrt(static_cast<Real>(w.effective_er) / w.static_effective_er) * zs);
            ++rounds;
            if (ZoConvergence(zo / z) || rounds >= kMaxDesignRounds) break;
        }
        w.design_rounds = rounds;
        Input(p, kMicrostrip, 22) = Store(u * h);
        e.computed_row = 1;
    }

    // Final evaluation at the stored or designed width.
    const float zs = MicrostripStatic(e, u);
    MicrostripDispersion(e, u);
    w.static_zo = zs;
    float& zo = Input(p, kMicrostrip, 21);
    zo = Store(std::sqrt(static_cast<Real>(w.effective_er) / w.static_effective_er) * zs);
    e.electrical_data[23] = Store((static_cast<Real>(zo) / zs - 1.0L) * 100.0L);
    w.root_er = Store(std::sqrt(static_cast<Real>(w.effective_er)));
    e.electrical_data[24] = w.effective_er;
}

}  // namespace quarven
