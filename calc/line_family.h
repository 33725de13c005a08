// What the one driver of a calculation or a sweep (calc/command.cpp) asks of a family of
// line types: the nine screen types, whose points are SweepPoints, or the board lines, whose
// points are LineOutcomes. Never include anything of screen/ or ui/.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calc/plot.h"

namespace quarven::calc {

template <typename Point>
struct LineFamily {
    // Point i of the sweep, or the one calculation for nullopt.
    std::function<Point(std::optional<std::size_t> i)> calculate;
    // Why a point was refused, or nullopt when it was calculated.
    std::function<std::optional<std::string>(const Point&)> refusal;
    std::function<const std::vector<std::string>&(const Point&)> notes;
    // The output of the one calculation (a single point, `sweep` false) or of the sweep.
    std::function<void(std::ostream&, const std::vector<Point>&, bool sweep)> write;
    // What the plot of the sweep's points draws.
    std::function<SweepPlot(const std::vector<Point>&)> plot;
};

}  // namespace quarven::calc
