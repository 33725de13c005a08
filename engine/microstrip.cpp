// Microstrip: a track of width W and thickness t on a substrate of height H and
// permittivity Er over a ground plane, air above. Hammerstad-Jensen (1980) for the static
// impedance and effective permittivity with thickness correction, Kirschning-Jansen (1982)
// for dispersion, and the Pucel-Masse-Hartwig conductor loss.
#include <array>
#include <cmath>

#include "engine/line_steps.h"

namespace quarven {
namespace {

Real Power(Real base, Real exponent) {
    return std::exp(exponent * std::log(base));
}

}  // namespace

// Hammerstad-Jensen, air dielectric and zero thickness, with 60 for eta0 / (2 pi):
// Z01(u) = 60 ln(F(u)/u + sqrt(1 + (2/u)^2)), F(u) = 6 + (2 pi - 6) exp(-(30.666/u)^0.7528).
// F stays in extended precision; the impedance is returned as a single.
float MicrostripAirZo(float u) {
    const Real ur = u;
    const Real f = 6.0L + (2.0L * kPi - 6.0L) * std::exp(-Power(30.666L / ur, 0.7528L));
    const Real two_over_u = 2.0L / ur;
    return Store(60.0L * std::log(f / ur + std::sqrt(1.0L + two_over_u * two_over_u)));
}

namespace {

// The terms of the formulas that depend only on the substrate and the test frequency,
// formed once for a recalculation: the limits and every round of the design loop share them.
struct Substrate {
    Real er;
    Real h;
    Real sech;      // sech(sqrt(Er - 1)), through the single cosh
    Real b;         // 0.564 ((Er - 0.9) / (Er + 3))^0.053
    Real fn;        // f H / 1000, GHz mm
    Real p1_slope;  // 0.6315 + 0.525 / (1 + 0.0157 fn)^20
    Real p2;
    Real p3_frequency;  // 1 - exp(-(fn / 38.7)^4.97)
    Real p4;
};

Substrate MicrostripSubstrate(const Engine& e) {
    const ParameterTable& p = e.parameters;
    Substrate s{};
    s.er = Input(p, LineType::kMicrostrip, row::kPermittivity);
    s.h = Input(p, LineType::kMicrostrip, row::kDimensionB);
    const Real f = Input(p, LineType::kMicrostrip, row::kTestFrequency);
    s.sech = 1.0L / Cosh(Store(std::sqrt(s.er - 1.0L)));
    s.b = 0.564L * Power((s.er - 0.9L) / (s.er + 3.0L), 0.053L);
    s.fn = f * s.h / 1000.0L;
    const Real base = 1.0L + 0.0157L * s.fn;
    const Real base5 = base * base * base * base * base;
    s.p1_slope = 0.6315L + 0.525L / (base5 * base5 * base5 * base5);
    s.p2 = 0.33622L * (1.0L - std::exp(-0.03442L * s.er));
    s.p3_frequency = 1.0L - std::exp(-Power(s.fn / 38.7L, 4.97L));
    const Real er_ratio = s.er / 15.916L;
    const Real er_ratio2 = er_ratio * er_ratio;
    const Real er_ratio4 = er_ratio2 * er_ratio2;
    s.p4 = 1.0L + 2.751L * (1.0L - std::exp(-(er_ratio4 * er_ratio4)));
    return s;
}

struct Static {
    float zo;            // StaticZo
    float effective_er;  // StaticEffectiveEr
};

// Impedance and effective permittivity of the track of width ratio u and thickness t.
Static StaticLine(const Substrate& s, float u, Real t) {
    const Real er = s.er;
    const Real ul = u;

    // Thickness correction: the track behaves as a wider one, by du1 in air and dur in the
    // dielectric. 10.873127 is 4e held as a single. The hyperbolic cosine takes and gives a
    // single; every other intermediate stays in extended precision.
    const Real big_t = t / s.h;
    const Real c = Cosh(Store(std::sqrt(6.517L * ul)));
    const Real coth_squared = c * c / (c * c - 1.0L);
    const Real thickness_log =
        std::log(1.0L + static_cast<Real>(10.873127f) / (big_t * coth_squared));
    const Real du1 = big_t / kPi * thickness_log;
    const Real dur = big_t / kPi * (1.0L + s.sech) / 2.0L * thickness_log;
    const Real ur = ul + dur;
    const Real u1 = ul + du1;

    // Effective permittivity of the zero-thickness line of width ratio ur.
    const Real ur4 = ur * ur * ur * ur;
    const Real ur52 = ur / 52.0L;
    const Real ur181 = ur / 18.1L;
    const Real a = 1.0L + std::log((ur4 + ur52 * ur52) / (ur4 + 0.432L)) / 49.0L +
                   std::log(1.0L + ur181 * ur181 * ur181) / 18.7L;
    const Real eps = (er + 1.0L) / 2.0L + (er - 1.0L) / 2.0L * Power(1.0L + 10.0L / ur, -a * s.b);

    // Z01 takes and returns a single.
    const Real z_u1 = MicrostripAirZo(Store(u1));
    const Real z_ur = MicrostripAirZo(Store(ur));
    return {Store(z_ur / std::sqrt(eps)), Store(eps * (z_u1 / z_ur) * (z_u1 / z_ur))};
}

// Conductor loss (Pucel, Masse and Hartwig 1968), nepers per mm, with the StaticZo and
// StaticEffectiveEr of the same width ratio; W is the stored track width.
float ConductorLoss(const Substrate& s, float u, Real t, Real width, const Static& line,
                    float surface_resistance) {
    const Real h = s.h;
    const Real ul = u;
    const Real zs = line.zo;
    const Real bv = ul < 0.1592L ? 2.0L * kPi * width : h;
    const Real log_term = std::log(2.0L * bv / t);
    const Real we = ul + 1.25L * t * (1.0L + log_term) / (kPi * h);
    Real k;
    if (u < 1.0f) {
        k = (32.0L - we * we) / ((32.0L + we * we) * 2.0L * kPi * zs);
    } else {
        k = (we + 0.666667L * we / (we + 1.444L)) * zs * line.effective_er /
            (kFreeSpaceImpedance * kFreeSpaceImpedance);
    }
    const Real am = 1.0L + (1.0L + 1.25L * log_term / kPi) / we;
    return Store(am * k * surface_resistance / h);
}

// Kirschning-Jansen: effective permittivity at the test frequency.
float DispersiveEr(const Substrate& s, float u, float static_effective_er) {
    const Real er = s.er;
    const Real ur = u;
    const Real p1 = 0.27488L + s.p1_slope * ur - 0.065683L * std::exp(-8.7513L * ur);
    const Real p3 = 0.0363L * std::exp(-4.6L * ur) * s.p3_frequency;
    const Real pp = p1 * s.p2 * Power((0.1844L + p3 * s.p4) * s.fn, 1.5763L);
    return Store(er - (er - static_effective_er) / (1.0L + pp));
}

// A Zo limit: the static impedance of a limit width, remembered with the H, t and Er it was
// formed with. What else the evaluation would leave is overwritten by the step's own.
float LimitZo(Engine& e, const Substrate& s, int memo, float u, float t) {
    const std::array<float, 4> key{u, static_cast<float>(s.h), t, static_cast<float>(s.er)};
    ZoLimitMemo& m = e.zo_limit_memo[static_cast<std::size_t>(memo)];
    if (!Remembered(m, key)) Remember(m, key, StaticLine(s, u, t).zo);
    return m.zo;
}

}  // namespace

float MicrostripStatic(Engine& e, float u) {
    const Substrate s = MicrostripSubstrate(e);
    const Real t = Input(e.parameters, LineType::kMicrostrip, row::kThickness);
    const Static line = StaticLine(s, u, t);
    e.work.static_effective_er = line.effective_er;
    e.work.conductor_loss =
        ConductorLoss(s, u, t, Input(e.parameters, LineType::kMicrostrip, row::kDimensionA), line,
                      e.work.surface_resistance);
    return line.zo;
}

void MicrostripDispersion(Engine& e, float u) {
    e.work.effective_er = DispersiveEr(MicrostripSubstrate(e), u, e.work.static_effective_er);
}

void MicrostripStep(Engine& e, bool design) {
    WorkingValues& w = e.work;
    ParameterTable& p = e.parameters;
    const Substrate s = MicrostripSubstrate(e);
    const Real h = s.h;
    float& thickness = Input(p, LineType::kMicrostrip, row::kThickness);
    float u = Store(Input(p, LineType::kMicrostrip, row::kDimensionA) / h);

    // Static Zo limits from the width limits; the narrowest track is evaluated with the
    // thickness at most its own width.
    const float narrow_thickness =
        thickness > Lower(e, row::kDimensionA) ? Lower(e, row::kDimensionA) : thickness;
    Upper(e, row::kZo) =
        LimitZo(e, s, kMicrostripUpperZo, Store(Lower(e, row::kDimensionA) / h), narrow_thickness);
    Lower(e, row::kZo) =
        LimitZo(e, s, kMicrostripLowerZo, Store(Upper(e, row::kDimensionA) / h), thickness);

    if (design && !e.edit.metal_changed) {
        HoldZoWithinShownLimits(e);
        // Fixed-point iteration on u towards the dispersive Zo at the test frequency, from
        // the wide-strip estimate u = eta0 / (2 Zo sqrt(Er)). The loss of each round is not
        // needed: the final evaluation below forms it.
        const Real zo = Input(p, LineType::kMicrostrip, row::kZo);
        u = Store(kFreeSpaceImpedance / (2.0L * zo * w.root_er));
        // u is the single argument of the formulas; the achieved Z stays in extended precision.
        Real z = zo;
        int rounds = 0;
        while (true) {
            u = Store(u / (zo / z));
            const Static line = StaticLine(s, u, thickness);
            if (static_cast<Real>(thickness) / h > u) thickness = Store(u * h);
            const float effective_er = DispersiveEr(s, u, line.effective_er);
            z = std::sqrt(static_cast<Real>(effective_er) / line.effective_er) * line.zo;
            ++rounds;
            if (ZoConvergence(zo / z) || rounds >= kMaxDesignRounds) break;
        }
        w.design_rounds = rounds;
        Input(p, LineType::kMicrostrip, row::kDimensionA) = Store(u * h);
        e.solved_row = row::kDimensionA;
    }

    // Final evaluation at the stored or designed width.
    const Static line = StaticLine(s, u, thickness);
    w.static_effective_er = line.effective_er;
    w.conductor_loss =
        ConductorLoss(s, u, thickness, Input(p, LineType::kMicrostrip, row::kDimensionA), line,
                      w.surface_resistance);
    w.effective_er = DispersiveEr(s, u, line.effective_er);
    const float zs = line.zo;
    w.static_zo = zs;
    float& zo = Input(p, LineType::kMicrostrip, row::kZo);
    zo = Store(std::sqrt(static_cast<Real>(w.effective_er) / w.static_effective_er) * zs);
    e.electrical_data[MicrostripResult::kDispersionPercent] =
        Store((static_cast<Real>(zo) / zs - 1.0L) * 100.0L);
    w.root_er = Store(std::sqrt(static_cast<Real>(w.effective_er)));
    e.electrical_data[MicrostripResult::kEffectiveEr] = w.effective_er;
}

}  // namespace quarven
