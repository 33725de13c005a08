// The picture of a sweep of a coplanar or coupled line, from the cells of its outcomes.
#include "calc/lines_plot.h"

#include <algorithm>
#include <cmath>

#include "calc/insulator_lookup.h"
#include "calc/json_writer.h"

namespace quarven::calc {
namespace {

// The key of the swept input: an input's, or the target a design sweep steps.
std::string SweptKey(const LinesRequest& request) {
    const LinesSweep& sweep = *request.sweep;
    if (!sweep.target) return std::string(CellOf(request.kind, sweep.field).key);
    switch (*sweep.target) {
        case lines::DesignTarget::kZo:
            return "zo_ohm";
        case lines::DesignTarget::kZdiff:
            return "zdiff_ohm";
        case lines::DesignTarget::kZcomm:
            break;
    }
    return "zcomm_ohm";
}

// The inputs that are neither swept nor solved and the same at every accepted point, with
// the insulator and the metal.
std::string FixedInputs(const LinesRequest& request, const std::vector<LineOutcome>& points,
                        const LineOutcome& layout) {
    const std::vector<LineCell> cells = InputCells(request, layout);
    const std::string swept = SweptKey(request);
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const LineCell& cell = cells[i];
        if (cell.computed || cell.key == swept) continue;
        const lines::Field field = kInputCells[i].field;
        const bool fixed = std::all_of(points.begin(), points.end(), [&](const LineOutcome& o) {
            return o.refused || lines::ValueOf(o.input, field) == cell.value;
        });
        if (!fixed) continue;
        if (!text.empty()) text += ", ";
        text +=
            std::string(lines::NameOf(request.kind, field).name) + ' ' + ShortestText(cell.value);
        if (!cell.unit.empty()) text += ' ' + cell.unit;
    }
    if (request.insulator_index) text += ", " + InsulatorName(*request.insulator_index);
    return text + ", " + LineMetalName(request);
}

}  // namespace

SweepPlot LineSweepPlot(const LinesRequest& request, const std::vector<LineOutcome>& points) {
    const LineOutcome layout = LineLayoutOf(request, points);
    auto cells_of = [&request](const LineOutcome& o) {
        std::vector<PlotCell> cells;
        for (const LineCell& cell : AllCells(request, o))
            cells.push_back({cell.key, cell.label, cell.unit, static_cast<double>(cell.value)});
        return cells;
    };
    SweepPlot plot;
    plot.type = std::string(lines::LineKindName(request.kind));
    plot.line_title = std::string(kLineTitles[static_cast<std::size_t>(request.kind)]);
    plot.fixed_inputs = FixedInputs(request, points, layout);
    plot.swept_key = SweptKey(request);
    // A sweep of a target draws what it solves; any other the line's impedance.
    if (request.sweep->target) {
        for (const LineCell& cell : InputCells(request, layout)) {
            if (cell.computed) plot.default_fields.push_back(cell.key);
        }
    } else {
        plot.default_fields.push_back(lines::IsCoupled(request.kind) ? "zdiff_ohm" : "zo_ohm");
    }
    plot.layout = cells_of(layout);
    for (const LineOutcome& o : points)
        plot.points.push_back(o.refused ? std::vector<PlotCell>{} : cells_of(o));
    return plot;
}

}  // namespace quarven::calc
