// Limits of the coplanar and coupled lines. Each bound says why it is there.
#include "calc/lines/line_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/lines/coupled_microstrip.h"
#include "calc/lines/coupled_stripline.h"

namespace quarven::lines {
namespace {

// Fixed ranges, by Field. Permittivity, loss tangent and the lowest frequency as on the
// line screens; the highest frequency leaves room for millimetre-wave dispersion.
constexpr std::array<Range, kFieldCount> kFixed{{
    {0.001f, 1000.0f},   // W, mm
    {0.001f, 1000.0f},   // S, mm
    {0.01f, 100.0f},     // H or b, mm
    {0.0f, 10.0f},       // t, mm
    {1.0f, 30.0f},       // Er
    {0.0f, 0.1f},        // tan d
    {10.0f, 100000.0f},  // f, MHz
}};

// W and S in proportion to H: the models' terms stay well conditioned within these
// (Kirschning and Jansen's fitted exponents grow without bound beyond them).
struct Proportions {
    Range w_to_h;
    Range s_to_h;
    float t_to_h;  // the metal at most this share of H (of b on the stripline)
};
constexpr std::array<Proportions, kLineKindCount> kProportions{{
    {{0.01f, 100.0f}, {0.005f, 100.0f}, 0.5f},  // cpw
    {{0.01f, 100.0f}, {0.005f, 100.0f}, 0.5f},  // gcpw
    {{0.05f, 20.0f}, {0.05f, 20.0f}, 0.5f},     // coupled-microstrip
    {{0.01f, 50.0f}, {0.01f, 50.0f}, 0.5f},     // coupled-stripline
}};

Range Intersect(Range a, Range b) {
    return {std::max(a.lower, b.lower), std::min(a.upper, b.upper)};
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

}  // namespace

FieldName NameOf(LineKind kind, Field field) {
    constexpr std::array<FieldName, kFieldCount> kNames{{
        {"w", "mm"},
        {"s", "mm"},
        {"h", "mm"},
        {"t", "mm"},
        {"er", ""},
        {"tand", ""},
        {"freq", "MHz"},
    }};
    if (field == Field::kH && kind == LineKind::kCoupledStripline) return {"b", "mm"};
    return kNames[static_cast<std::size_t>(field)];
}

float& ValueOf(LineInput& in, Field field) {
    switch (field) {
        case Field::kW:
            return in.w_mm;
        case Field::kS:
            return in.s_mm;
        case Field::kH:
            return in.h_mm;
        case Field::kT:
            return in.t_mm;
        case Field::kEr:
            return in.er;
        case Field::kTand:
            return in.tand;
        case Field::kFreq:
            break;
    }
    return in.freq_mhz;
}
float ValueOf(const LineInput& in, Field field) {
    return ValueOf(const_cast<LineInput&>(in), field);
}

Range LimitOf(LineKind kind, Field field, const LineInput& in) {
    const Range fixed = kFixed[static_cast<std::size_t>(field)];
    const Proportions& p = kProportions[static_cast<std::size_t>(kind)];
    const float h = in.h_mm;
    switch (field) {
        case Field::kW:
            return Intersect(fixed, {p.w_to_h.lower * h, p.w_to_h.upper * h});
        case Field::kS:
            return Intersect(fixed, {p.s_to_h.lower * h, p.s_to_h.upper * h});
        case Field::kH:
            return {std::max(fixed.lower, in.t_mm / p.t_to_h), fixed.upper};
        case Field::kT: {
            Range r = fixed;
            r.upper = std::min(r.upper, p.t_to_h * h);
            // At most as thick as a track is wide and as the gap is (the slot walls' and the
            // odd mode's gap field are parallel-plate forms, 2 e0 t / S).
            r.upper = std::min({r.upper, in.w_mm, in.s_mm});
            return r;
        }
        case Field::kEr:
        case Field::kTand:
        case Field::kFreq:
            break;
    }
    return fixed;
}

Range SolvedRange(LineKind kind, Field field, const LineInput& in) {
    Range r = LimitOf(kind, field, in);
    if (field == Field::kW || field == Field::kS) r.lower = std::max(r.lower, in.t_mm);
    return r;
}

std::optional<Field> FirstRefused(LineKind kind, const LineInput& in) {
    constexpr std::array<Field, kFieldCount> kOrder{
        Field::kH, Field::kW, Field::kS, Field::kT, Field::kEr, Field::kTand, Field::kFreq};
    constexpr std::array<Field, 4> kDependent{Field::kW, Field::kS, Field::kT, Field::kH};
    // The fixed ranges first, so that a wild value is refused itself and not through the
    // bounds it sets on the others.
    for (Field field : kOrder) {
        const float value = ValueOf(in, field);
        const Range r = kFixed[static_cast<std::size_t>(field)];
        if (!std::isfinite(value) || value < r.lower || value > r.upper) return field;
    }
    for (Field field : kDependent) {
        const float value = ValueOf(in, field);
        const Range r = LimitOf(kind, field, in);
        if (value < r.lower || value > r.upper) return field;
    }
    return std::nullopt;
}

std::vector<std::string> ValidityNotes(LineKind kind, const LineInput& in) {
    std::vector<std::string> notes;
    const double u = in.w_mm / in.h_mm;
    const double g = in.s_mm / in.h_mm;
    switch (kind) {
        case LineKind::kCpw:
        case LineKind::kGcpw:
            // Gupta et al. give their thickness correction for metal thin against the gap. The
            // slot-wall term used instead (cpw.cpp) has its constants fitted to the field in
            // air up to t/S = 3 and checked on substrates by the accuracy table's 35 um rows; the
            // note keeps the published bound.
            if (in.t_mm > in.s_mm / 4.0f) {
                notes.push_back("t/S = " + Number(in.t_mm / in.s_mm) +
                                " is above 0.25: the coplanar thickness correction is for metal "
                                "thin against the gap");
            }
            break;
        case LineKind::kCoupledMicrostrip: {
            const double lo = static_cast<double>(kCoupledMicrostripMinimumRatio);
            const double hi = static_cast<double>(kCoupledMicrostripMaximumRatio);
            const std::string range = Number(lo) + " to " + Number(hi);
            const std::string who = ", where Kirschning and Jansen checked their model";
            if (u < lo || u > hi)
                notes.push_back("W/H = " + Number(u) + " is outside " + range + who);
            if (g < lo || g > hi)
                notes.push_back("S/H = " + Number(g) + " is outside " + range + who);
            if (in.er > static_cast<float>(kCoupledMicrostripMaximumEr)) {
                notes.push_back("Er = " + Number(in.er) + " is above 18" + who);
            }
            const double fn = in.freq_mhz / 1000.0 * in.h_mm;
            if (fn > static_cast<double>(kCoupledMicrostripMaximumFnGhzMm)) {
                notes.push_back("f H = " + Number(fn) + " GHz mm is above 15" + who);
            }
            break;
        }
        case LineKind::kCoupledStripline: {
            const double ratio = in.w_mm / (in.h_mm - in.t_mm);
            if (in.t_mm > 0.0f && ratio < static_cast<double>(kCohnThickStripMinimumRatio)) {
                notes.push_back("W/(b - t) = " + Number(ratio) +
                                " is below 0.35, where Cohn's thick-strip form holds");
            }
            break;
        }
    }
    return notes;
}

}  // namespace quarven::lines
