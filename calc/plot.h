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

// A cell of a line's outcome as the plot reads it, whatever the line's family.
struct PlotCell {
    std::string key;
    std::string label;
    std::string unit;
    double value = 0;
};

// What the plot of a sweep takes from the line's family: the line, the swept input's key,
// the results drawn without --plot-y, the cells of the table's layout (which every swept
// input and plotted key is one of) and each point's cells, none for a refused point.
struct SweepPlot {
    std::string type;  // the TYPE word, as messages name the line
    std::string line_title;
    std::string fixed_inputs;  // the line's inputs that the sweep leaves as they are
    std::string swept_key;
    std::vector<std::string> default_fields;
    std::vector<PlotCell> layout;
    std::vector<std::vector<PlotCell>> points;
};

// A sweep of one of the nine screen types: Zo (what a Zo sweep solves; the wave impedance
// of the waveguide) by default.
SweepPlot ScreenSweepPlot(const Request& request, const std::vector<SweepPoint>& points);

// The picture of a sweep, of the results that --plot-y names by their keys or the default
// ones. A refused point, or a result that is not finite, is a gap. "" with the usage error
// in `error` when a key is not a result of the line.
std::string PlotSweep(const Request& request, const SweepPlot& sweep, std::string& error);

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
