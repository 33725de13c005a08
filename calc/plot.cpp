// Drawing a sweep. The plot area is a rectangle; the swept input runs along the bottom,
// the first result's axis stands at the left, the second and third at the right.
#include "calc/plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "calc/insulator_lookup.h"
#include "calc/json_writer.h"
#include "calc/line_keys.h"
#include "engine/parameters.h"
#include "files/whole_file.h"

namespace quarven::calc {
namespace {

constexpr double kWidth = 800;
constexpr double kHeight = 500;
constexpr double kLeft = 90;
constexpr double kTop = 70;
constexpr double kBottom = 430;  // y of the x axis
constexpr double kAxisGap = 75;  // between the second and the third axis
constexpr std::array<const char*, 3> kColours{"#1f5fbf", "#c0392b", "#1e8449"};

std::string Xml(std::string_view text) {
    std::string xml;
    for (const char c : text) {
        switch (c) {
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            case '"':
                xml += "&quot;";
                break;
            default:
                xml += c;
        }
    }
    return xml;
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string Coordinate(double value) {
    return Fixed(value, 2);
}

std::string TickLabel(double value, const Ticks& ticks) {
    char buffer[64];
    if (ticks.decimals < 0) {
        std::snprintf(buffer, sizeof buffer, "%g", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*f", ticks.decimals, value);
    }
    return std::string(buffer) == "-0" ? "0" : buffer;
}

// An axis from data coordinates to pixels.
struct Scale {
    double low;
    double high;
    double from;  // pixel of low
    double to;    // pixel of high
    bool log;
    double operator()(double value) const {
        const double t =
            log ? std::log(value / low) / std::log(high / low) : (value - low) / (high - low);
        return from + t * (to - from);
    }
};

// The line's fixed inputs for the title: neither swept nor computed, and the same at every
// accepted point (a waveguide sweep may derive a size of its own for some points).
std::string FixedInputs(const Request& request, const Sheet& layout,
                        const std::vector<Sheet>& sheets) {
    const std::string_view swept = InputKeyOf(request.line_type, request.sweep->row).field;
    std::string text;
    for (std::size_t i = 0; i < layout.inputs.size(); ++i) {
        const Cell& cell = layout.inputs[i];
        if (cell.computed || cell.key == swept) continue;
        const bool fixed = std::all_of(sheets.begin(), sheets.end(), [&](const Sheet& sheet) {
            return sheet.inputs.empty() || sheet.inputs[i].value == cell.value;
        });
        if (!fixed) continue;
        if (!text.empty()) text += ", ";
        text += InputKeyOf(request.line_type, kFirstRow + static_cast<int>(i)).name;
        text += ' ';
        text += ShortestText(cell.value);
        if (!cell.unit.empty()) {
            text += ' ';
            text += cell.unit;
        }
    }
    if (request.insulator_index) text += ", " + InsulatorName(*request.insulator_index);
    return text + ", " + layout.metal;
}

// The line type, with the waveguide's size where every accepted point has the same.
std::string LineTitle(const Sheet& layout, const std::vector<Sheet>& sheets) {
    const bool one_size = std::all_of(sheets.begin(), sheets.end(), [&](const Sheet& sheet) {
        return sheet.inputs.empty() || sheet.caption == layout.caption;
    });
    if (!IsWaveguide(layout.line_type) || one_size) return layout.title;
    return std::string(LineTypeName(LineType::kWaveguide));
}

}  // namespace

Ticks LinearTicks(double low, double high, int count) {
    if (!(high > low)) {
        const double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    const double rough = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    }
    Ticks ticks;
    // The small allowance keeps a tick that the data reach within rounding.
    const double first = std::floor(low / step + 1e-9);
    const double last = std::ceil(high / step - 1e-9);
    ticks.low = first * step;
    ticks.high = last * step;
    for (double n = first; n <= last + 0.5; ++n)
        ticks.values.push_back(n * step);
    ticks.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    return ticks;
}

Ticks LogTicks(double low, double high) {
    if (!(high > low)) {
        low /= 2;
        high *= 2;
    }
    const double decades = std::log10(high / low);
    const std::vector<double> mantissas = decades > 3   ? std::vector<double>{1}
                                          : decades > 1 ? std::vector<double>{1, 2, 5}
                                                        : std::vector<double>{1, 2, 3, 5, 7};
    std::vector<double> candidates;
    for (int e = static_cast<int>(std::floor(std::log10(low))) - 1;
         e <= static_cast<int>(std::ceil(std::log10(high))) + 1; ++e) {
        for (const double m : mantissas)
            candidates.push_back(m * std::pow(10.0, e));
    }
    Ticks ticks;
    ticks.decimals = -1;
    ticks.low = candidates.front();
    ticks.high = candidates.back();
    for (const double c : candidates) {
        if (c <= low * (1 + 1e-9)) ticks.low = c;
    }
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        if (*c >= high * (1 - 1e-9)) ticks.high = *c;
    }
    for (const double c : candidates) {
        if (c >= ticks.low * (1 - 1e-9) && c <= ticks.high * (1 + 1e-9)) ticks.values.push_back(c);
    }
    return ticks;
}

namespace {

// The usage error of the first of `fields` that is none of the line's `keys`, naming them
// all; empty when every field is one.
std::string UnknownPlotKey(const std::vector<std::string>& fields, std::string_view type,
                           const std::vector<std::string_view>& keys) {
    for (const std::string& field : fields) {
        if (std::find(keys.begin(), keys.end(), field) != keys.end()) continue;
        std::string error =
            "--plot-y: " + field + " is not a result of " + std::string(type) + " (";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i) error += ' ';
            error += keys[i];
        }
        return error + ")";
    }
    return {};
}

const PlotCell* FindPlotCell(const std::vector<PlotCell>& cells, std::string_view key) {
    const auto found =
        std::find_if(cells.begin(), cells.end(), [&](const PlotCell& c) { return c.key == key; });
    return found == cells.end() ? nullptr : &*found;
}

std::vector<PlotCell> PlotCellsOf(const std::vector<Cell>& cells) {
    std::vector<PlotCell> plotted;
    for (const Cell& cell : cells) {
        plotted.push_back({std::string(cell.key), std::string(cell.label), std::string(cell.unit),
                           static_cast<double>(cell.value)});
    }
    return plotted;
}

}  // namespace

SweepPlot ScreenSweepPlot(const Request& request, const std::vector<SweepPoint>& points) {
    const Sheet layout = LayoutOf(request, points);
    SweepPlot plot;
    plot.type = std::string(kTypeKeys[Index(request.line_type)]);
    plot.swept_key = std::string(InputKeyOf(request.line_type, request.sweep->row).field);
    // Zo, or what a Zo sweep solves; the wave impedance of the waveguide.
    std::string field = IsWaveguide(request.line_type) ? "waveguide_zo_ohm" : "zo_ohm";
    if (request.sweep->row == row::kZo) {
        for (const Cell& cell : layout.inputs) {
            if (cell.asterisk) field = std::string(cell.key);
        }
    }
    plot.default_fields.push_back(field);
    plot.layout = PlotCellsOf(AllCells(layout));
    std::vector<Sheet> sheets;  // empty for a refused point
    for (const SweepPoint& p : points) {
        sheets.push_back(p.outcome.refusal ? Sheet{} : MakeSheet(request, p.outcome));
        plot.points.push_back(p.outcome.refusal ? std::vector<PlotCell>{}
                                                : PlotCellsOf(AllCells(sheets.back())));
    }
    plot.line_title = LineTitle(layout, sheets);
    plot.fixed_inputs = FixedInputs(request, layout, sheets);
    return plot;
}

std::string PlotSweep(const Request& request, const SweepPlot& sweep, std::string& error) {
    std::vector<std::string> fields = request.plot->fields;
    if (fields.empty()) fields = sweep.default_fields;
    std::vector<std::string_view> keys;
    for (const PlotCell& cell : sweep.layout)
        keys.push_back(cell.key);
    error = UnknownPlotKey(fields, sweep.type, keys);
    if (!error.empty()) return {};
    // Every swept input and every plotted key is a cell of the layout.
    const PlotCell& swept = *FindPlotCell(sweep.layout, sweep.swept_key);
    PlotPicture picture;
    picture.line_title = sweep.line_title;
    picture.swept_label = swept.label;
    picture.x_title = AxisTitle(swept.label, swept.unit);
    picture.fixed_inputs = sweep.fixed_inputs;
    picture.log_x = request.sweep->logarithmic;
    for (const std::string& field : fields) {
        const PlotCell& cell = *FindPlotCell(sweep.layout, field);
        picture.curves.push_back({cell.label, AxisTitle(cell.label, cell.unit), {}});
    }
    // x of every point; y of every result, NaN where there is none.
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
        picture.xs.push_back(std::strtod(request.sweep->point_texts[i].c_str(), nullptr));
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const PlotCell* cell = FindPlotCell(sweep.points[i], fields[f]);
            picture.curves[f].values.push_back(cell ? cell->value : NAN);
        }
    }
    return DrawPlot(picture);
}

bool WritePlotFile(const PlotRequest& plot, const std::string& svg, std::ostream& err) {
    const std::string reason = WriteWholeFile(plot.file, svg);
    if (reason.empty()) return true;
    err << "quarven-calc: cannot write --plot " << plot.file << ": " << reason << '\n';
    return false;
}

std::string AxisTitle(std::string_view label, std::string_view unit) {
    const std::string title(label);
    return unit.empty() ? title : title + " (" + std::string(unit) + ")";
}

std::string DrawPlot(const PlotPicture& picture) {
    const std::vector<double>& xs = picture.xs;
    const std::size_t curves = picture.curves.size();
    const double right = kWidth - (curves == 1 ? 40 : curves == 2 ? 90 : 165);
    const bool log_x = picture.log_x;
    const auto [x_low, x_high] = std::minmax_element(xs.begin(), xs.end());
    const Ticks x_ticks = log_x ? LogTicks(*x_low, *x_high) : LinearTicks(*x_low, *x_high, 8);
    const Scale x{x_ticks.low, x_ticks.high, kLeft, right, log_x};

    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"800\" height=\"500\" "
        "viewBox=\"0 0 800 500\" font-family=\"sans-serif\" font-size=\"12\">\n"
        "<rect width=\"800\" height=\"500\" fill=\"#ffffff\"/>\n";
    std::string names;
    for (std::size_t f = 0; f < curves; ++f) {
        if (f) names += ", ";
        names += picture.curves[f].label;
    }
    svg += "<text x=\"400\" y=\"26\" text-anchor=\"middle\" font-size=\"16\">" +
           Xml(picture.line_title + ": " + names + " against " + picture.swept_label) + "</text>\n";
    svg += "<text x=\"400\" y=\"46\" text-anchor=\"middle\">" + Xml(picture.fixed_inputs) +
           "</text>\n";
    svg += "<rect x=\"" + Coordinate(kLeft) + "\" y=\"" + Coordinate(kTop) + "\" width=\"" +
           Coordinate(right - kLeft) + "\" height=\"" + Coordinate(kBottom - kTop) +
           "\" fill=\"none\" stroke=\"#000000\"/>\n";

    // The x axis: grid lines, ticks and labels.
    svg += "<g id=\"x-axis\">\n";
    for (const double value : x_ticks.values) {
        const std::string px = Coordinate(x(value));
        svg += "<g class=\"tick\"><line x1=\"" + px + "\" y1=\"" + Coordinate(kTop) + "\" x2=\"" +
               px + "\" y2=\"" + Coordinate(kBottom + 5) + "\" stroke=\"#d8d8d8\"/><text x=\"" +
               px + "\" y=\"" + Coordinate(kBottom + 20) + "\" text-anchor=\"middle\">" +
               TickLabel(value, x_ticks) + "</text></g>\n";
    }
    svg += "<text x=\"" + Coordinate((kLeft + right) / 2) + "\" y=\"" + Coordinate(kBottom + 45) +
           "\" text-anchor=\"middle\">" + Xml(picture.x_title) + "</text>\n</g>\n";

    for (std::size_t f = 0; f < curves; ++f) {
        const PlotCurve& curve = picture.curves[f];
        // Results that are not finite are gaps.
        std::vector<double> values;
        for (const double v : curve.values)
            values.push_back(std::isfinite(v) ? v : NAN);
        double low = INFINITY;
        double high = -INFINITY;
        for (const double v : values) {
            if (std::isnan(v)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (!std::isfinite(low)) low = 0, high = 1;
        const Ticks ticks = LinearTicks(low, high, 6);
        const Scale y{ticks.low, ticks.high, kBottom, kTop, false};
        const char* colour = kColours[f];
        // The first axis at the left edge, the others at the right, outwards.
        const double axis_x = f == 0 ? kLeft : right + (f - 1) * kAxisGap;
        const double side = f == 0 ? -1 : 1;
        svg += "<g id=\"y-axis-" + std::to_string(f + 1) + "\" fill=\"" + colour + "\">\n";
        svg += "<line x1=\"" + Coordinate(axis_x) + "\" y1=\"" + Coordinate(kTop) + "\" x2=\"" +
               Coordinate(axis_x) + "\" y2=\"" + Coordinate(kBottom) + "\" stroke=\"" + colour +
               "\"/>\n";
        for (const double value : ticks.values) {
            const std::string py = Coordinate(y(value));
            svg += "<g class=\"tick\"><line x1=\"" + Coordinate(axis_x) + "\" y1=\"" + py +
                   "\" x2=\"" + Coordinate(axis_x + 5 * side) + "\" y2=\"" + py + "\" stroke=\"" +
                   colour + "\"/>";
            if (f == 0) {
                svg += "<line x1=\"" + Coordinate(kLeft) + "\" y1=\"" + py + "\" x2=\"" +
                       Coordinate(right) + "\" y2=\"" + py + "\" stroke=\"#d8d8d8\"/>";
            }
            svg += "<text x=\"" + Coordinate(axis_x + 8 * side) + "\" y=\"" +
                   Fixed(y(value) + 4, 2) + "\" text-anchor=\"" + (f == 0 ? "end" : "start") +
                   "\">" + TickLabel(value, ticks) + "</text></g>\n";
        }
        const double title_x = axis_x + side * (f == 0 ? 70 : 62);
        const double title_y = (kTop + kBottom) / 2;
        svg += "<text x=\"" + Coordinate(title_x) + "\" y=\"" + Coordinate(title_y) +
               "\" text-anchor=\"middle\" transform=\"rotate(-90 " + Coordinate(title_x) + " " +
               Coordinate(title_y) + ")\">" + Xml(curve.axis_title) + "</text>\n</g>\n";

        // The curve: one path, a move wherever a gap ends; a dot for a point between gaps.
        std::string path;
        bool drawing = false;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (std::isnan(values[i])) {
                drawing = false;
                continue;
            }
            const std::string point = Coordinate(x(xs[i])) + " " + Coordinate(y(values[i]));
            const bool alone = (i == 0 || std::isnan(values[i - 1])) &&
                               (i + 1 == values.size() || std::isnan(values[i + 1]));
            if (alone) {
                svg += "<circle class=\"dot\" cx=\"" + Coordinate(x(xs[i])) + "\" cy=\"" +
                       Coordinate(y(values[i])) + "\" r=\"2.5\" fill=\"" + colour + "\"/>\n";
            }
            path += (drawing ? " L " : (path.empty() ? "M " : " M ")) + point;
            drawing = true;
        }
        if (!path.empty()) {
            svg += "<path class=\"curve\" d=\"" + path + "\" fill=\"none\" stroke=\"" + colour +
                   "\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n";
        }
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace quarven::calc
