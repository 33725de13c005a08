// The four models behind one entry, and the design loops: a bracketed root of the
// logarithm of the impedance in the logarithm of the dimension (the impedance of every type
// falls as its track widens and rises as its gap opens, steadily on that scale).
#include "calc/lines/analysis.h"

#include <cmath>
#include <functional>

#include "calc/lines/coupled_microstrip.h"
#include "calc/lines/coupled_stripline.h"
#include "calc/lines/gcpw.h"

namespace quarven::lines {

LineResult Analyse(LineKind kind, const LineInput& in) {
    switch (kind) {
        case LineKind::kCpw:
            return {Cpw(in), {}, 0.0f, 0.0f, 0.0f};
        case LineKind::kGcpw:
            return {Gcpw(in), {}, 0.0f, 0.0f, 0.0f};
        case LineKind::kCoupledMicrostrip:
            return CoupledMicrostrip(in);
        case LineKind::kCoupledStripline:
            break;
    }
    return CoupledStripline(in);
}

Impedances ImpedancesOf(LineKind kind, const LineInput& in) {
    switch (kind) {
        case LineKind::kCpw:
            return {Store(CpwStatic(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er).zo), 0.0f};
        case LineKind::kGcpw:
            return {Store(GcpwStatic(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er).zo), 0.0f};
        case LineKind::kCoupledMicrostrip: {
            const CoupledModes m =
                CoupledMicrostripModes(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er, in.freq_mhz);
            return {Store(2.0 * m.odd_zo), Store(m.even_zo / 2.0)};
        }
        case LineKind::kCoupledStripline:
            break;
    }
    const CoupledImpedances z = CoupledStriplineZo(in.w_mm, in.s_mm, in.h_mm, in.t_mm, in.er);
    return {Store(2.0 * z.odd), Store(z.even / 2.0)};
}

namespace {

// A value of the design: the impedance that one dimension x gives.
using Response = std::function<float(float)>;

struct Root {
    bool found;
    float x;
    Range reachable;  // the impedances at the two ends of the dimension's range
};

// The root of ln Z(ln x) - ln Z_target over the dimension's range. It ends when the
// impedance is within 1e-7 of the target (a single's resolution) or the bracket is 1e-9 wide
// in ln x.
Root SolveDimension(const Response& z_of, Range range, float target, int& evaluations) {
    const Real goal = std::log(static_cast<Real>(target));
    auto residual = [&](Real y) {
        ++evaluations;
        return std::log(static_cast<Real>(z_of(Store(std::exp(y))))) - goal;
    };
    Real a = std::log(static_cast<Real>(range.lower));
    Real b = std::log(static_cast<Real>(range.upper));
    Real fa = residual(a);
    Real fb = residual(b);
    const float za = Store(std::exp(fa + goal));
    const float zb = Store(std::exp(fb + goal));
    const Range reachable{std::fmin(za, zb), std::fmax(za, zb)};
    if (!(fa * fb <= 0.0)) return {false, 0.0f, reachable};
    if (fa == 0.0) return {true, range.lower, reachable};
    if (fb == 0.0) return {true, range.upper, reachable};
    // Brent's method (Brent, "Algorithms for Minimization without Derivatives", 1973,
    // chapter 4): inverse quadratic interpolation where it keeps within the bracket and
    // shrinks it fast enough, bisection where not.
    Real c = a;
    Real fc = fa;
    Real d = b - a;
    Real e = d;
    for (int round = 0; round < 100; ++round) {
        if (fb * fc > 0.0) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const Real tolerance = 1e-9;
        const Real m = 0.5 * (c - b);
        if (std::fabs(m) <= tolerance || std::fabs(fb) < 1e-7) break;
        if (std::fabs(e) < tolerance || std::fabs(fa) <= std::fabs(fb)) {
            d = e = m;
        } else {
            const Real s = fb / fa;
            Real p = 0.0;
            Real q = 0.0;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const Real qa = fa / fc;
                const Real r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) {
                q = -q;
            } else {
                p = -p;
            }
            if (2.0 * p < 3.0 * m * q - std::fabs(tolerance * q) && p < std::fabs(0.5 * e * q)) {
                e = d;
                d = p / q;
            } else {
                d = e = m;
            }
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tolerance ? d : (m > 0.0 ? tolerance : -tolerance);
        fb = residual(b);
    }
    return {true, Store(std::exp(b)), reachable};
}

Field FieldOf(SolveFor solve) {
    return solve == SolveFor::kWidth ? Field::kW : Field::kS;
}

}  // namespace

Design DesignLine(LineKind kind, const LineInput& start, const DesignGoal& goal) {
    Design d;
    d.input = start;
    const bool coupled = IsCoupled(kind);
    const std::optional<float> first = coupled ? goal.zdiff_ohm : goal.zo_ohm;
    if (!first) return d;
    d.refused_target = coupled ? DesignTarget::kZdiff : DesignTarget::kZo;

    // The first target alone: one dimension, the other fixed.
    auto solve_one = [&](LineInput& in, Field field, Root& root) {
        const Response z_of = [&](float x) {
            LineInput trial = in;
            ValueOf(trial, field) = x;
            return ImpedancesOf(kind, trial).zo_ohm;
        };
        root = SolveDimension(z_of, SolvedRange(kind, field, in), *first, d.evaluations);
        if (root.found) ValueOf(in, field) = root.x;
        return root.found;
    };

    if (!coupled || !goal.zcomm_ohm) {
        Root root{};
        d.solved = solve_one(d.input, FieldOf(goal.solve), root);
        if (!d.solved) d.reachable = root.reachable;
        return d;
    }

    // Zdiff and Zcomm: along the widths that give the Zdiff at each gap, Zcomm falls as the
    // gap opens (the pair decouples towards Zcomm = Zdiff / 4); the gap is solved for Zcomm
    // with the width solved for Zdiff inside each trial.
    bool inner_failed = false;
    Root inner{};
    const Response zcomm_of = [&](float s) {
        LineInput trial = d.input;
        trial.s_mm = s;
        if (!solve_one(trial, Field::kW, inner)) {
            inner_failed = true;
            return Store(inner.reachable.lower / 2.0);
        }
        return ImpedancesOf(kind, trial).zcomm_ohm;
    };
    Range gaps = SolvedRange(kind, Field::kS, d.input);
    // The gaps at which the Zdiff cannot be reached are cut off the ends of the range: at a
    // narrow gap the track may have to be narrower than its metal is thick, at a wide one
    // wider than the limits. Each cut end is bisected (in ln S) against a gap that reaches.
    auto reaches = [&](float s) {
        LineInput trial = d.input;
        trial.s_mm = s;
        return solve_one(trial, Field::kW, inner);
    };
    const bool lower_reaches = reaches(gaps.lower);
    const bool upper_reaches = reaches(gaps.upper);
    if (!lower_reaches && !upper_reaches) {
        // Zdiff rises with the gap at every width; one that neither end reaches is out of
        // reach at every gap between them as well (the range given is the widest gap's).
        d.reachable = inner.reachable;
        return d;
    }
    for (int end = 0; end < 2; ++end) {
        if (end == 0 ? lower_reaches : upper_reaches) continue;
        float fails = end == 0 ? gaps.lower : gaps.upper;
        float works = end == 0 ? gaps.upper : gaps.lower;
        for (int round = 0; round < 24; ++round) {
            const float mid = Store(std::sqrt(static_cast<Real>(fails) * works));
            (reaches(mid) ? works : fails) = mid;
        }
        (end == 0 ? gaps.lower : gaps.upper) = works;
    }
    d.refused_target = DesignTarget::kZcomm;
    const Root outer = SolveDimension(zcomm_of, gaps, *goal.zcomm_ohm, d.evaluations);
    if (!outer.found || inner_failed) {
        d.reachable = outer.reachable;
        return d;
    }
    d.input.s_mm = outer.x;
    Root last{};
    d.solved = solve_one(d.input, Field::kW, last);
    return d;
}

}  // namespace quarven::lines
