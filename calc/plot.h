// --plot: a sweep drawn as a plain SVG 1.1 picture, the swept input against up to three
// results, each on an axis of its own. No scripts and no fonts but the viewer's own sans
// serif. Never include anything of screen/ or ui/.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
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

// What a picture draws, whatever the line: the swept input's values along the bottom and up
// to three curves, each on an axis of its own. A value that is not finite (NaN for a
// refused point) is a gap.
struct PlotCurve {
    std::string label;       // in the title: "Zo of the line"
    std::string axis_title;  // beside its axis: "Zo of the line (ohm)"
    std::vector<double> values;
};
struct PlotPicture {
    std::string line_title;    // "Coaxial line"
    std::string swept_label;   // "Dimension A"
    std::string x_title;       // "Dimension A (mm)"
    std::string fixed_inputs;  // the line's inputs that the sweep leaves as they are
    bool log_x = false;
    std::vector<double> xs;
    std::vector<PlotCurve> curves;
};
std::string DrawPlot(const PlotPicture& picture);
// The usage error of the first of `fields` that is none of the line's `keys`, naming them
// all; empty when every field is one.
std::string UnknownPlotKey(const std::vector<std::string>& fields, std::string_view type,
                           const std::vector<std::string_view>& keys);

// Writes the picture to the file of --plot; false, with the reason on `err`, when it cannot.
bool WritePlotFile(const PlotRequest& plot, const std::string& svg, std::ostream& err);

// The title of an axis: "Zo of the line (ohm)", the label alone without a unit.
std::string AxisTitle(std::string_view label, std::string_view unit);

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
