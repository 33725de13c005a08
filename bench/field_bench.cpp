// One field solution of each line type's default cross-section at the default tolerance.
#include <benchmark/benchmark.h>

#include <array>

#include "calc/field_solution.h"
#include "field/lines.h"
#include "field/solver.h"

namespace {

using quarven::Engine;

// The labels of the results, by line type.
constexpr std::array<const char*, 8> kLabels{
    "coaxial",         "square_coaxial",      "trough",    "balanced",
    "wire_over_plane", "wire_between_planes", "stripline", "microstrip",
};

// The line as a screen opens it, with its default dimensions.
void SolveLine(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    state.SetLabel(kLabels[static_cast<std::size_t>(index)]);
    Engine engine;
    quarven::OpenLineType(engine.edit, quarven::LineTypeAt(index));
    const auto section = quarven::field::LineCrossSection(
        quarven::calc::FieldShape(engine.edit.line_type), quarven::calc::FieldDimensions(engine));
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
