// The inputs of the four line types with their limits: fixed ranges, ranges in proportion to
// the substrate height, and the bounds one dimension sets another. An input outside its
// limits is refused; one inside them but outside where a published model was checked gets
// a note. Standard library only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/lines/line_types.h"

namespace quarven::lines {

enum class Field { kW, kS, kH, kT, kEr, kTand, kFreq };
inline constexpr int kFieldCount = 7;

// The option name of each input (the plane spacing of the stripline is "b"), with its unit.
struct FieldName {
    std::string_view name;
    std::string_view unit;
};
FieldName NameOf(LineKind kind, Field field);

// The value of one input.
float& ValueOf(LineInput& in, Field field);
float ValueOf(const LineInput& in, Field field);

struct Range {
    float lower;
    float upper;
};

// The range of `field` on `kind`, given the other inputs of `in`. W and S are bounded by
// their proportion to H, the gap of a coplanar line by what its metal takes of it, the metal
// by the track, the gap and H, and H by the metal.
Range LimitOf(LineKind kind, Field field, const LineInput& in);

// The range over which a design may move W or S with the others fixed: LimitOf, narrowed by
// the bounds the metal sets on that dimension (which LimitOf leaves to the metal's own range).
Range SolvedRange(LineKind kind, Field field, const LineInput& in);

// The first input outside its limits: in the order H, W, S, t, Er, tan d, f against the
// fixed ranges, then W, S, t, H against the bounds the inputs set each other; none when all
// are within them. A value that is not finite is outside.
std::optional<Field> FirstRefused(LineKind kind, const LineInput& in);

// Notes on inputs that are within the limits but outside the range where the published
// model was checked by its authors ("S/H = 0.05 is below 0.1, where Kirschning and Jansen
// checked their model").
std::vector<std::string> ValidityNotes(LineKind kind, const LineInput& in);

}  // namespace quarven::lines
