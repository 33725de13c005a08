// --plot for the coplanar and coupled lines: a sweep drawn as the other types' sweeps are
// (calc/plot), the swept input against Zo (Zdiff on a pair), the dimensions that a sweep of
// a target solves, or the results that --plot-y names by their keys.
#pragma once

#include <string>
#include <vector>

#include "calc/lines_outcome.h"

namespace quarven::calc {

// The keys of the plotted results, from the cells of `layout` (LineLayoutOf the points);
// `error` is set when a key of --plot-y is not a result of the line.
std::vector<std::string> LinePlotFields(const LinesRequest& request, const LineOutcome& layout,
                                        std::string& error);

// The picture of the sweep's points (their outcomes in the order of the sweep's texts).
std::string LinePlotSvg(const LinesRequest& request, const std::vector<LineOutcome>& points,
                        const std::vector<std::string>& fields);

}  // namespace quarven::calc
