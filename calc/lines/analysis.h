// One entry to the four line models, and the design of a dimension for a target impedance.
// Standard library only.
#pragma once

#include <optional>

#include "calc/lines/line_limits.h"
#include "calc/lines/line_types.h"

namespace quarven::lines {

// Every figure of the line at its test frequency. The inputs must be within their limits.
LineResult Analyse(LineKind kind, const LineInput& in);

// The impedances alone, without the losses: what a design iterates on.
struct Impedances {
    float zo_ohm;     // the single line's Zo; on a pair, Zdiff
    float zcomm_ohm;  // a pair's Zcomm
};
Impedances ImpedancesOf(LineKind kind, const LineInput& in);

// Which dimension a design solves: the track width at a fixed gap, or the gap at a fixed
// width. With both Zdiff and Zcomm given, both are solved and `solve` is not used.
enum class SolveFor { kWidth, kGap };

// The target: Zo on the coplanar types, Zdiff (and Zcomm) on the coupled ones.
struct DesignGoal {
    std::optional<float> zo_ohm;
    std::optional<float> zdiff_ohm;
    std::optional<float> zcomm_ohm;
    SolveFor solve = SolveFor::kWidth;
};

// A design: the cross-section with the solved dimension(s), or the refused target with the
// range the model reaches within the limits (of the one solved dimension; with Zdiff and
// Zcomm, the Zcomm range at that Zdiff, or the Zdiff range when the Zdiff itself is out).
enum class DesignTarget { kZo, kZdiff, kZcomm };
struct Design {
    bool solved = false;
    LineInput input;
    DesignTarget refused_target = DesignTarget::kZo;
    Range reachable{0.0f, 0.0f};
    int evaluations = 0;
};
Design DesignLine(LineKind kind, const LineInput& start, const DesignGoal& goal);

}  // namespace quarven::lines
