// --plot: a sweep drawn as a plain SVG 1.1 picture, the swept input against up to three
// results, each on an axis of its own. No scripts and no fonts but the viewer's own sans
// serif. Never include anything of screen/ or ui/.
#pragma once

#include <string>
#include <vector>

#include "calc/request.h"
#include "calc/sheet.h"

namespace quarven::calc {

// The keys of the plotted results: those of --plot-y, or Zo (what a Zo sweep solves; the
// wave impedance of the waveguide). `error` is set when a key is not a result of the line.
std::vector<std::string> PlotFields(const Request& request, const Sheet& layout,
                                    std::string& error);

// The picture of a sweep. Refused points, and results that are not finite, are gaps.
std::string PlotSvg(const Request& request, const std::vector<SweepPoint>& points,
                    const std::vector<std::string>& fields);

// Round tick values for an axis from `low` to `high`: steps of 1, 2 or 5 times a power of
// ten, about `count` of them, and the axis ends widened to the ticks that enclose the data.
struct Ticks {
    double low = 0;
    double high = 1;
    std::vector<double> values;
    int decimals = 0;  // for the labels
};
Ticks LinearTicks(double low, double high, int count);
// Powers of ten, or 1, 2 and 5 times them on a short axis; the ends widened to such values.
Ticks LogTicks(double low, double high);

}  // namespace quarven::calc
