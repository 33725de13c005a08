// quarven-accuracy: the program's formulas against the field solution over a grid of each line
// type's ratio range, as a Markdown table (tools/accuracy.sh runs it). Copper, each line's
// default test frequency; lengths in mm.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/field_solution.h"

namespace {

using quarven::LineType;

struct Point {
    LineType type;
    double a, b, t, er;
};

std::string Text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

// The grid: B/A across each TEM line's range (the lowest just inside the limits as the screen
// shows them), the stripline's and microstrip's width ratios, and the stripline's thickness
// ratios.
std::vector<Point> Grid() {
    std::vector<Point> grid;
    // A per line so that B stays within its limits at both ends of the range.
    const auto tem = [&](LineType type, double a, std::initializer_list<double> ratios) {
        for (double r : ratios)
            grid.push_back({type, a, a * r, 0, 1});
    };
    tem(LineType::kCoaxial, 1, {1.0515, 1.2, 2, 2.301, 5, 20, 100, 785});
    tem(LineType::kSquareCoaxial, 1, {1.0645, 1.07, 1.2, 1.5, 2, 2.1723, 3, 5, 20, 100, 740});
    tem(LineType::kTrough, 1, {1.97, 2.5, 2.989, 5, 20, 100, 672});
    tem(LineType::kBalanced, 0.4, {1.0881, 1.2, 2, 4, 6.133, 20, 100, 2080});
    tem(LineType::kWireOne, 1, {1.3245, 1.5, 2, 3, 3.0455, 10, 37.1});
    tem(LineType::kWireTwo, 1, {0.6675, 0.8, 1, 2, 4.784, 10, 25.3});
    for (double w : {0.15, 0.3, 0.6, 1.1904, 3.0, 10.0, 30.0, 60.0})
        grid.push_back({LineType::kStripline, w, 3, 0.035, 4.8});
    for (double t : {0.6, 1.1399, 1.1401, 1.5, 2.25})
        grid.push_back({LineType::kStripline, 1.2, 3, t, 4.8});
    grid.push_back({LineType::kStripline, 0.3, 3, 1.2, 4.8});
    for (double w : {0.1, 0.3, 0.75, 1.5, 2.6474, 7.5, 15.0, 30.0})
        grid.push_back({LineType::kMicrostrip, w, 1.5, 0.035, 4.8});
    for (double er : {2.2, 10.2})
        grid.push_back({LineType::kMicrostrip, 1.5, 1.5, 0.035, er});
    return grid;
}

}  // namespace

int main() {
    using namespace quarven;
    std::printf(
        "| line | A | B | t | Er | formula Zo | field Zo | Zo difference | formula loss dB/m "
        "| field loss dB/m | loss difference | field error estimate |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int status = 0;
    for (const Point& p : Grid()) {
        calc::Request request;
        request.line_type = p.type;
        calc::EntryAt(request.entries, row::kPermittivity) = Text(p.er);
        calc::EntryAt(request.entries, row::kDimensionA) = Text(p.a);
        calc::EntryAt(request.entries, row::kDimensionB) = Text(p.b);
        if (p.t > 0) calc::EntryAt(request.entries, row::kThickness) = Text(p.t);
        const calc::Outcome outcome = calc::Calculate(request, request.entries);
        const std::string name(LineTypeName(p.type));
        if (outcome.refusal) {
            std::printf("| %s | %g | %g | %g | %g | refused: %s |\n", name.c_str(), p.a, p.b, p.t,
                        p.er, outcome.refusal->problem.c_str());
            status = 1;
            continue;
        }
        const calc::FieldFigures f = calc::SolveField(outcome.engine, 0.1);
        if (!f.solved) {
            std::printf("| %s | %g | %g | %g | %g | %s |\n", name.c_str(), p.a, p.b, p.t, p.er,
                        f.error.c_str());
            status = 1;
            continue;
        }
        std::printf(
            "| %s | %g | %g | %g | %g | %.4g | %.4g | %+.2f %% | %.4g | %.4g | %+.1f %% "
            "| %.3f %% |\n",
            name.c_str(), p.a, p.b, p.t, p.er, f.formula_zo_ohm, f.solution.zo_ohm,
            f.zo_diff_percent, f.formula_conductor_loss_db_per_m, f.conductor_loss_db_per_m,
            f.loss_diff_percent, f.solution.error_estimate_percent);
    }
    return status;
}
