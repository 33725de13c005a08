// The picture of a sweep of a coplanar or coupled line, from the cells of its outcomes.
#include "calc/lines_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "calc/insulator_lookup.h"
#include "calc/json_writer.h"
#include "calc/plot.h"

namespace quarven::calc {
namespace {

const LineCell* FindLineCell(const std::vector<LineCell>& cells, std::string_view key) {
    const auto found =
        std::find_if(cells.begin(), cells.end(), [&](const LineCell& c) { return c.key == key; });
    return found == cells.end() ? nullptr : &*found;
}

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

std::vector<std::string> LinePlotFields(const LinesRequest& request, const LineOutcome& layout,
                                        std::string& error) {
    std::vector<std::string> fields = request.plot->fields;
    if (fields.empty()) {
        // A sweep of a target draws what it solves; any other the line's impedance.
        if (request.sweep->target) {
            for (const LineCell& cell : InputCells(request, layout)) {
                if (cell.computed) fields.push_back(cell.key);
            }
        } else {
            fields.push_back(lines::IsCoupled(request.kind) ? "zdiff_ohm" : "zo_ohm");
        }
    }
    std::vector<std::string_view> keys;
    const std::vector<LineCell> cells = AllCells(request, layout);
    for (const LineCell& cell : cells)
        keys.push_back(cell.key);
    error = UnknownPlotKey(fields, lines::LineKindName(request.kind), keys);
    return error.empty() ? fields : std::vector<std::string>{};
}

std::string LinePlotSvg(const LinesRequest& request, const std::vector<LineOutcome>& points,
                        const std::vector<std::string>& fields) {
    const LineOutcome layout = LineLayoutOf(request, points);
    const std::vector<LineCell> layout_cells = AllCells(request, layout);
    const LineCell& swept = *FindLineCell(layout_cells, SweptKey(request));
    PlotPicture picture;
    picture.line_title = std::string(kLineTitles[static_cast<std::size_t>(request.kind)]);
    picture.swept_label = swept.label;
    picture.x_title = AxisTitle(swept.label, swept.unit);
    picture.fixed_inputs = FixedInputs(request, points, layout);
    picture.log_x = request.sweep->logarithmic;
    for (const std::string& field : fields) {
        const LineCell& cell = *FindLineCell(layout_cells, field);
        picture.curves.push_back({cell.label, AxisTitle(cell.label, cell.unit), {}});
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        picture.xs.push_back(std::strtod(request.sweep->point_texts[i].c_str(), nullptr));
        const std::vector<LineCell> cells =
            points[i].refused ? std::vector<LineCell>{} : AllCells(request, points[i]);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const LineCell* cell = FindLineCell(cells, fields[f]);
            picture.curves[f].values.push_back(cell ? static_cast<double>(cell->value) : NAN);
        }
    }
    return DrawPlot(picture);
}

}  // namespace quarven::calc
