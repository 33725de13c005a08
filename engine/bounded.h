// Evaluation in double with a running bound on its error, and the rounding test that tells
// when the single it rounds to is the single that long double evaluation would give.
// Standard library only.
//
// Why the singles are the same (Ziv's rounding test). Every stored value is the single that
// the long double evaluation of its formula rounds to. Let X be the exact value of the
// formula on its single inputs and its long double constants. The double evaluation carries,
// beside each intermediate v, a bound e on |v - X| for that intermediate, grown by every step:
//   - a sum, difference, product, quotient or square root is correctly rounded in IEEE
//     double, so it adds at most 2^-53 |v| to the error its operands bring along (the
//     operands' errors enter through the exact first-order expressions below, with the
//     second-order term for products and the worst divisor for quotients);
//   - glibc's double exp and log err by at most 1 ulp on x86-64, as the manual's table of
//     known maximum errors lists them (the routines of glibc 2.28 on, which musl shares in
//     the WebAssembly build, are designed for about 0.52 ulp), so each adds at most
//     2^-52 |v|, plus 2^-1000 for a result that underflows; the error of the argument enters
//     through the function's slope over the whole interval v +- e;
//   - a long double value that both evaluations take alike (a constant, or a ratio formed
//     from singles before the formula) enters with the exact error of its conversion to
//     double, a single with none.
// The long double evaluation of the same steps has an error bounded by the same sum with
// its own unit roundoff, 2^-64, and the 1 to 2 ulp of a 64-bit significand that the same
// table lists for expl and logl: every term at most 2^-10 of the double term. So the two
// results lie within (1 + 2^-10) e of each other; the bound is used four times over, which
// also covers the rounding of the bound's own arithmetic. When no rounding boundary of the
// singles (a midpoint between two singles) lies within that distance of v, both round to
// the same single. Otherwise the formula is evaluated again in long double: the fallback.
// Comparisons stay out of the double evaluation: the stop tests of the design loops and the
// caps and branches on an intermediate compare long double values formed from singles, as
// they always have, so they take the same decisions.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace quarven {

inline constexpr double kDoubleRoundoff = 0x1p-53;  // half an ulp of 1, the relative error
inline constexpr double kLibmError = 0x1p-52;       // 1 ulp of glibc's exp and log
inline constexpr double kUnderflowError = 0x1p-1000;
inline constexpr double kBoundMargin = 4.0;  // the long double error and the bound's rounding
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// A double approximation of a value and a bound on its distance from the exact value.
struct Bounded {
    double value = 0.0;
    double error = 0.0;
    constexpr Bounded() = default;
    constexpr Bounded(double v, double e) : value(v), error(e) {}
    // A single is exact in double.
    constexpr Bounded(float x) : value(x) {}  // NOLINT: implicit, as a single widens
    // A long double constant: the exact error of its conversion.
    constexpr Bounded(long double x)  // NOLINT: implicit, as the long double path reads
        : value(static_cast<double>(x)),
          error(static_cast<double>(x > static_cast<long double>(value)
                                        ? x - static_cast<long double>(value)
                                        : static_cast<long double>(value) - x)) {}
};

inline Bounded operator+(Bounded a, Bounded b) {
    const double v = a.value + b.value;
    return {v, a.error + b.error + std::fabs(v) * kDoubleRoundoff};
}
inline Bounded operator-(Bounded a, Bounded b) {
    const double v = a.value - b.value;
    return {v, a.error + b.error + std::fabs(v) * kDoubleRoundoff};
}
inline Bounded operator-(Bounded a) {
    return {-a.value, a.error};
}
inline Bounded operator*(Bounded a, Bounded b) {
    const double v = a.value * b.value;
    // Summed in pairs, so that the bound's own chain of additions stays short.
    return {v, (std::fabs(a.value) * b.error + std::fabs(b.value) * a.error) +
                   (a.error * b.error + (std::fabs(v) * kDoubleRoundoff + kUnderflowError))};
}
// With r = 1 / |b| and e_b r <= 1/2: |a'/b' - a/b| <= (e_a + |a/b| e_b) r / (1 - e_b r)
// <= (e_a + |a/b| e_b) r (1 + 2 e_b r). The reciprocal is formed beside the quotient, so that
// the bound waits for no second division.
inline Bounded operator/(Bounded a, Bounded b) {
    const double v = a.value / b.value;
    const double r = 1.0 / std::fabs(b.value);
    const double relative_b = b.error * r;
    if (!(relative_b <= 0.5)) return {v, kUnbounded};
    return {v, (a.error + std::fabs(v) * b.error) * (r + 2.0 * relative_b * r) +
                   (std::fabs(v) * kDoubleRoundoff + kUnderflowError)};
}

// exp(x + d) - exp(x) = exp(x) (e^d - 1), and e^d - 1 <= d + d^2 for |d| <= 1.
inline Bounded Exp(Bounded a) {
    const double v = std::exp(a.value);
    if (!(a.error <= 1.0)) return {v, kUnbounded};
    return {v, v * (a.error + (a.error * a.error + kLibmError)) + kUnderflowError};
}
// The slope of log is at most 1 / (x - e) <= (1 / x) (1 + 2 e / x) over the interval.
inline Bounded Log(Bounded a) {
    const double v = std::log(a.value);
    const double r = 1.0 / a.value;
    const double relative = a.error * r;
    if (!(relative <= 0.5)) return {v, kUnbounded};
    return {v, relative * (1.0 + 2.0 * relative) + std::fabs(v) * kLibmError};
}
// |sqrt(y) - sqrt(x)| = |y - x| / (sqrt(y) + sqrt(x)) <= |y - x| / sqrt(x).
inline Bounded Sqrt(Bounded a) {
    const double v = std::sqrt(a.value);
    if (!(v > 0.0)) return {v, a.error == 0.0 && a.value == 0.0 ? 0.0 : kUnbounded};
    return {v, a.error * (1.0 / v) + v * kDoubleRoundoff};
}

// The long double path: glibc's expl, logl and sqrtl, as every formula always called them.
inline long double Exp(long double x) {
    return std::exp(x);
}
inline long double Log(long double x) {
    return std::log(x);
}
inline long double Sqrt(long double x) {
    return std::sqrt(x);
}

// Whether every value within `distance` of `v` rounds to the single `rounded` = (float)v.
// A zero is vouched for only with its sign, and values near overflow never.
inline bool RoundsAlike(double v, double distance, float rounded) {
    // Every step exact: the same value, down to the sign of a zero.
    if (distance == 0.0 && std::isfinite(v)) return true;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &rounded, sizeof bits);
    bits &= 0x7fffffffu;
    const std::uint32_t biased_exponent = bits >> 23;
    // Near the overflow of the singles the answer is no.
    if (biased_exponent > 253 || !(distance < kUnbounded)) return false;
    // Half the spacing of the singles at `rounded`: 2^(exponent - 24), built as a double; the
    // subnormals and the smallest normal binade share the spacing 2^-149.
    const std::uint32_t spacing_exponent = biased_exponent < 1 ? 1 : biased_exponent;
    const std::uint64_t half_bits = static_cast<std::uint64_t>(spacing_exponent - 127 - 24 + 1023)
                                    << 52;
    double half = 0.0;
    std::memcpy(&half, &half_bits, sizeof half);
    const double offset = std::fabs(v) - std::fabs(static_cast<double>(rounded));  // exact
    // A zero: every value of the interval on the same side of it, and none beyond the
    // midpoint to the least subnormal.
    if (bits == 0) return distance < std::fabs(v) && offset + distance < half;
    // Below a power of two the normal singles are twice as dense.
    const double half_below = (bits & 0x7fffffu) == 0 && biased_exponent > 1 ? half / 2.0 : half;
    return offset >= 0.0 ? offset + distance < half : distance - offset < half_below;
}

// How often the double evaluation decided a formula, and how often long double had to.
struct EvaluationCounts {
    std::uint64_t in_double = 0;
    std::uint64_t in_long_double = 0;
};

// The two ways a formula is evaluated. A formula is written once, as a template over one of
// these: it computes in Real and rounds with Store. Cosh and the like take the evaluation as
// their first argument.
struct LongDoubleEvaluation {
    using Real = long double;
    static float Store(long double x) { return static_cast<float>(x); }
};

struct DoubleEvaluation {
    using Real = Bounded;
    bool unsure = false;  // a rounding that double cannot vouch for
    float Store(Bounded x) {
        const float rounded = static_cast<float>(x.value);
        if (!RoundsAlike(x.value, kBoundMargin * x.error, rounded)) unsure = true;
        return rounded;
    }
};

// Evaluates `formula` (a generic callable taking the evaluation) in double, and again in long
// double when the double evaluation could not vouch for its singles. The formula must change
// nothing but what it returns. A fault flag that the double evaluation alone raised (a
// division by a zero that long double would not reach) sends it to long double as well, with
// the flags as they were before: the program ends on those flags.
// The fault flags of double arithmetic, taken before the double evaluation and put back
// when it gives way to long double. On x86-64 double arithmetic keeps them in the SSE
// status register (MXCSR), apart from the x87 flags of long double; reading that register
// costs a cycle where fetestexcept reads both.
#if defined(__x86_64__)
struct DoubleFlags {
    static constexpr unsigned kFaultBits = 0x1 | 0x4 | 0x8;  // invalid, divide by zero, overflow
    unsigned before = _mm_getcsr();
    bool NewFaults() const { return ((_mm_getcsr() & ~before) & kFaultBits) != 0; }
    void Restore() const { _mm_setcsr(before); }
};
#elif defined(FE_DIVBYZERO) && defined(FE_OVERFLOW) && defined(FE_INVALID)
struct DoubleFlags {
    static constexpr int kFaults = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
    int before = std::fetestexcept(kFaults);
    bool NewFaults() const { return (std::fetestexcept(kFaults) & ~before) != 0; }
    void Restore() const { std::feclearexcept(std::fetestexcept(kFaults) & ~before); }
};
#else
struct DoubleFlags {  // no floating-point flags (WebAssembly)
    static bool NewFaults() { return false; }
    static void Restore() {}
};
#endif

// Evaluates `formula` (a generic callable taking the evaluation) in double, and again in long
// double when the double evaluation could not vouch for its singles. The formula must change
// nothing but what it returns. A fault in double (a division by zero, an overflow, an invalid
// operation) leaves an unbounded error behind, so it always gives way to long double; the
// flags are then put back as they were, since the program ends on them, and long double
// raises what it raises. Without `own_flags` the caller answers for the fault flags (see
// WithOneFaultReading) and the evaluation reads none.
template <class Formula>
auto Evaluate(EvaluationCounts& counts, bool own_flags, Formula&& formula) {
    if (!own_flags) {
        DoubleEvaluation in_double;
        auto result = formula(in_double);
        if (!in_double.unsure) {
            ++counts.in_double;
            return result;
        }
    } else {
        const DoubleFlags flags;
        DoubleEvaluation in_double;
        auto result = formula(in_double);
        if (!in_double.unsure && !flags.NewFaults()) {
            ++counts.in_double;
            return result;
        }
        flags.Restore();
    }
    ++counts.in_long_double;
    LongDoubleEvaluation in_long_double;
    return formula(in_long_double);
}

template <class Formula>
auto Evaluate(EvaluationCounts& counts, Formula&& formula) {
    return Evaluate(counts, true, formula);
}

// Runs step(false), whose evaluations read no fault flags, inside one reading of them: reading
// the flags waits for every floating-point operation in flight, and several evaluations in a
// row share one. Flags are sticky: when no fault flag is new after the step, none of its
// evaluations raised one, and each took what it would have taken with its own reading.
// Otherwise the flags are put back as they were, forget() drops what the step remembered
// (terms formed while a fault went unseen), and step(true) runs again with a reading per
// evaluation. The step must depend on nothing it writes.
template <class Step, class Forget>
void WithOneFaultReading(EvaluationCounts& counts, Step&& step, Forget&& forget) {
    const EvaluationCounts counts_before = counts;
    const DoubleFlags flags;
    step(false);
    if (!flags.NewFaults()) return;
    flags.Restore();
    counts = counts_before;
    forget();
    step(true);
}

}  // namespace quarven
