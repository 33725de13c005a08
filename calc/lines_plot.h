// --plot for the coplanar and coupled lines: a sweep drawn as the other types' sweeps are
// (calc/plot), the swept input against Zo (Zdiff on a pair), the dimensions that a sweep of
// a target solves, or the results that --plot-y names by their keys.
#pragma once

#include <string>
#include <vector>

#include "calc/lines_outcome.h"
#include "calc/plot.h"

namespace quarven::calc {

// What the plot of a sweep of a board line draws: Zo (Zdiff on a pair) by default, or the
// dimensions that a sweep of a target solves.
SweepPlot LineSweepPlot(const LinesRequest& request, const std::vector<LineOutcome>& points);

}  // namespace quarven::calc
