// One field solution of each line type's default cross-section at the default tolerance.
#include <benchmark/benchmark.h>

#include "field/lines.h"
#include "field/solver.h"

namespace {

using quarven::field::LineDimensions;
using quarven::field::LineShape;

struct Line {
    const char* name;
    LineShape shape;
    LineDimensions d;
};

// The screens' default dimensions of each type.
constexpr Line kLines[] = {
    {"coaxial", LineShape::kCoaxial, {3, 6.903, 0, 1}},
    {"square_coaxial", LineShape::kSquareCoaxial, {3, 6.517, 0, 1}},
    {"trough", LineShape::kTrough, {3, 8.967, 0, 1}},
    {"balanced", LineShape::kBalanced, {3, 18.4, 0, 1}},
    {"wire_over_plane", LineShape::kWireOverPlane, {2, 6.091, 0, 1}},
    {"wire_between_planes", LineShape::kWireBetweenPlanes, {2, 9.568, 0, 1}},
    {"stripline", LineShape::kStripline, {1.1904, 3, 0.035, 4.8}},
    {"microstrip", LineShape::kMicrostrip, {2.6474, 1.5, 0.035, 4.8}},
};

void SolveLine(benchmark::State& state) {
    const Line& line = kLines[state.range(0)];
    state.SetLabel(line.name);
    const auto section = quarven::field::LineCrossSection(line.shape, line.d);
    int panels = 0;
    for (auto _ : state) {
        const auto r = quarven::field::Solve(section);
        panels = r.solution.panels;
        benchmark::DoNotOptimize(r.solution.zo_ohm);
    }
    state.counters["panels"] = panels;
}
BENCHMARK(SolveLine)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
