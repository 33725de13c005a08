// The terms of the planar formulas that depend only on some inputs, kept by the engine from
// one recalculation to the next: the stripline's on b and t, the microstrip's on Er, H and
// the test frequency. Each is held as the double evaluation forms it and, once it was
// needed, as the long double evaluation does. Standard library only.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/bounded.h"

namespace quarven {

// Everything of Wheeler's and Cohn's stripline formulas that depends on b and t alone.
template <class R>
struct StriplineGeometry {
    R b;
    R t;
    float x;          // t/b, held as a single
    R m;              // exponent of the fringing term
    R thin_squared;   // (x / (2 - x))^2
    R fringe_scale;   // 0.0796 x
    R fringe_offset;  // 1.1 x
    R dw_scale;       // x / (pi (1 - x))
    R b_minus_t;      // b - t
    R b_s;            // b (1 - t/b), Cohn
    R c_over_pi;      // Cohn's fringing capacitance / pi
    R a2_thickness;   // (3x / (2 - x) + ln(x / (2 - x))) / pi
    R fringe_log;     // m ln(0.0796 x), formed in double only, for the trial widths
    // In double: the largest relative error bound of fringe_scale, fringe_offset, m,
    // thin_squared, dw_scale and b_minus_t, for the trial widths of a design.
    double worst_relative_error;
};

// The microstrip terms that depend only on the substrate height and the test frequency.
template <class R>
struct MicrostripFrequencyTerms {
    R fn;            // f H / 1000, GHz mm
    R p1_slope;      // 0.6315 + 0.525 / (1 + 0.0157 fn)^20
    R p3_frequency;  // 1 - exp(-(fn / 38.7)^4.97)
};

// The microstrip terms that depend only on the substrate and the test frequency.
template <class R>
struct MicrostripSubstrate {
    R er;
    R h;
    R sech;                       // sech(sqrt(Er - 1)), through the single cosh
    R b;                          // 0.564 ((Er - 0.9) / (Er + 3))^0.053
    R fn;                         // f H / 1000, GHz mm
    R p1_slope;                   // 0.6315 + 0.525 / (1 + 0.0157 fn)^20
    R p2;                         // 0.33622 (1 - exp(-0.03442 Er))
    R p3_frequency;               // 1 - exp(-(fn / 38.7)^4.97)
    R p4;                         // 1 + 2.751 (1 - exp(-(Er / 15.916)^8))
    double worst_relative_error;  // in double: of sech and b
};

// What one track width of the stripline contributes, whatever the permittivity.
template <class R>
struct StriplineWidthTerms {
    R width;
    R q;            // (b - t) / W'
    R p;            // 8q / pi
    R e_arg;        // E = 1 + (4q / pi) (p + sqrt(p^2 + 6.27))
    R l;            // ln(E) / pi
    R zo_er;        // Zo sqrt(Er)
    R loss_factor;  // a1 a2 of the loss, in double for the result's width
};

// What one width ratio of the microstrip contributes, whatever the permittivity: the
// thickness correction and the air impedance of the width widened in air.
template <class R>
struct MicrostripWidthTerms {
    R t_over_pi;                  // (t / H) / pi
    R thickness_log;              // ln(1 + 4e / (T coth^2 sqrt(6.517 u)))
    R z_u1;                       // Z01 of u + du1, a single
    R p1_decay;                   // exp(-8.7513 u), of Kirschning and Jansen's P1
    R p3_decay;                   // exp(-4.6 u), of their P3
    double worst_relative_error;  // in double: of t_over_pi and thickness_log
    // In double, for the result's width: the parts of the conductor loss that no
    // permittivity enters.
    R loss_am;     // Pucel's 1 + (1 + 1.25 ln(2B/t) / pi) / We
    R loss_shape;  // (32 - We^2) / ((32 + We^2) 2 pi) below u = 1, else
                   // (We + 0.666667 We / (We + 1.444)) / eta0^2
};

// The largest relative error bound of `terms` (formed in double), a NaN if one is a NaN.
inline double WorstRelativeError(std::initializer_list<Bounded> terms) {
    double worst = 0.0;
    for (const Bounded& term : terms) {
        const double relative = term.error / std::fabs(term.value);
        worst = relative > worst || relative != relative ? relative : worst;
    }
    return worst;
}

// The bits of a float. memcpy rather than std::bit_cast, which the libc++ of the WebAssembly
// build (Debian's emscripten 3.1.6) does not have.
inline std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Whether two keys of singles are the same bit for bit. One single at a time: a key is
// mostly built just before, single by single, and a wider read of it (as memcmp makes)
// would wait for those stores to reach the cache instead of taking them as they leave.
template <std::size_t N>
bool SameBits(const std::array<float, N>& a, const std::array<float, N>& b) {
    for (std::size_t i = 0; i < N; ++i) {
        if (FloatBits(a[i]) != FloatBits(b[i])) return false;
    }
    return true;
}

// Terms remembered with the inputs they were formed from (compared bit for bit).
template <template <class> class Terms, std::size_t N>
struct TermsMemo {
    std::array<float, N> key{};
    bool valid = false;
    bool double_unsure = false;  // a rounding inside the terms needs long double
    bool has_long_double = false;
    Terms<Bounded> in_double{};
    Terms<long double> in_long_double{};
};

template <template <class> class Terms, std::size_t N>
bool Holds(const TermsMemo<Terms, N>& memo, const std::array<float, N>& key) {
    return memo.valid && SameBits(memo.key, key);
}

// The terms of `key` as the evaluation `ev` needs them, formed by form(evaluation): in double
// whenever the key changes, in long double the first time a fallback asks for them. When the
// double terms hold a rounding that double could not vouch for, every double evaluation
// that uses them gives way to long double.
template <template <class> class Terms, std::size_t N, class Form>
const Terms<Bounded>& TermsFor(TermsMemo<Terms, N>& memo, const std::array<float, N>& key,
                               DoubleEvaluation& ev, Form&& form) {
    if (!Holds(memo, key)) {
        DoubleEvaluation in_double;
        memo.in_double = form(in_double);
        memo.key = key;
        memo.valid = true;
        memo.double_unsure = in_double.unsure;
        memo.has_long_double = false;
    }
    if (memo.double_unsure) ev.unsure = true;
    return memo.in_double;
}

template <template <class> class Terms, std::size_t N, class Form>
const Terms<long double>& TermsFor(TermsMemo<Terms, N>& memo, const std::array<float, N>& key,
                                   LongDoubleEvaluation& ev, Form&& form) {
    if (!Holds(memo, key)) {
        memo.key = key;
        memo.valid = true;
        memo.double_unsure = true;  // no double terms for this key
        memo.has_long_double = false;
    }
    if (!memo.has_long_double) {
        memo.in_long_double = form(ev);
        memo.has_long_double = true;
    }
    return memo.in_long_double;
}

}  // namespace quarven
