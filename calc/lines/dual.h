// Forward-mode differentiation by dual numbers, a + b e with e^2 = 0: a model written once for
// a scalar T gives its value with Real and, with Dual, its value and its exact derivative in
// one pass (the value part is formed by the same operations as with Real, so it is the same
// double). Used for the slope of an air-filled impedance in Wheeler's loss rule, where a
// difference would take two more evaluations. Standard library only.
#pragma once

#include <cmath>

#include "calc/lines/line_math.h"

namespace quarven::lines {

struct Dual {
    Real value;
    Real slope;
};

inline Dual operator-(Dual a) {
    return {-a.value, -a.slope};
}
inline Dual operator+(Dual a, Dual b) {
    return {a.value + b.value, a.slope + b.slope};
}
inline Dual operator+(Dual a, Real b) {
    return {a.value + b, a.slope};
}
inline Dual operator+(Real a, Dual b) {
    return {a + b.value, b.slope};
}
inline Dual operator-(Dual a, Dual b) {
    return {a.value - b.value, a.slope - b.slope};
}
inline Dual operator-(Dual a, Real b) {
    return {a.value - b, a.slope};
}
inline Dual operator-(Real a, Dual b) {
    return {a - b.value, -b.slope};
}
inline Dual operator*(Dual a, Dual b) {
    return {a.value * b.value, a.slope * b.value + a.value * b.slope};
}
inline Dual operator*(Dual a, Real b) {
    return {a.value * b, a.slope * b};
}
inline Dual operator*(Real a, Dual b) {
    return {a * b.value, a * b.slope};
}
inline Dual operator/(Dual a, Dual b) {
    const Real q = a.value / b.value;
    return {q, (a.slope - q * b.slope) / b.value};
}
inline Dual operator/(Dual a, Real b) {
    return {a.value / b, a.slope / b};
}
inline Dual operator/(Real a, Dual b) {
    const Real q = a / b.value;
    return {q, -q * b.slope / b.value};
}

// The value of either scalar, for the tests of a branch.
inline Real ValueOf(Real x) {
    return x;
}
inline Real ValueOf(Dual x) {
    return x.value;
}

// The elementary functions the models use, by one name for both scalars.
inline Real Exp(Real x) {
    return std::exp(x);
}
inline Dual Exp(Dual x) {
    const Real e = std::exp(x.value);
    return {e, e * x.slope};
}
inline Real Log(Real x) {
    return std::log(x);
}
inline Dual Log(Dual x) {
    return {std::log(x.value), x.slope / x.value};
}
inline Real Sqrt(Real x) {
    return std::sqrt(x);
}
inline Dual Sqrt(Dual x) {
    const Real r = std::sqrt(x.value);
    return {r, x.slope / (2.0 * r)};
}
inline Real Tanh(Real x) {
    return std::tanh(x);
}
inline Dual Tanh(Dual x) {
    const Real t = std::tanh(x.value);
    return {t, (1.0 - t * t) * x.slope};
}

}  // namespace quarven::lines
