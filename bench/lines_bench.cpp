// Times the coplanar and coupled line models: one evaluation of each type (impedances alone,
// and the whole line with both losses), and designs of a 100 ohm differential pair and a
// 50 ohm coplanar line.
#include <benchmark/benchmark.h>

#include <array>

#include "calc/lines/analysis.h"

namespace quarven::lines {
namespace {

// Typical board sections: 50 ohm coplanar lines and 100 ohm pairs on FR-4 at 5 GHz.
const std::array<LineInput, kLineKindCount> kSections{{
    {1.0f, 0.15f, 0.8f, 0.035f, 4.3f, 0.02f, 5000.0f, 5.8e7f},
    {1.0f, 0.2f, 0.8f, 0.035f, 4.3f, 0.02f, 5000.0f, 5.8e7f},
    {0.15f, 0.2f, 0.1f, 0.035f, 4.3f, 0.02f, 5000.0f, 5.8e7f},
    {0.1f, 0.2f, 0.4f, 0.0175f, 4.3f, 0.02f, 5000.0f, 5.8e7f},
}};

const LineInput& SectionOf(const benchmark::State& state) {
    return kSections[static_cast<std::size_t>(state.range(0))];
}

void BM_Impedances(benchmark::State& state) {
    const LineKind kind = static_cast<LineKind>(state.range(0));
    LineInput in = SectionOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(ImpedancesOf(kind, in));
    }
    state.SetLabel(std::string(LineKindName(kind)));
}
BENCHMARK(BM_Impedances)->DenseRange(0, kLineKindCount - 1)->ArgName("type");

// The whole line: the modes, the conductor loss (Wheeler's rule: two more evaluations in air
// for a central difference, or for the coupled microstrip one in dual numbers, whose values
// the filled line shares) and the dielectric loss.
void BM_Analyse(benchmark::State& state) {
    const LineKind kind = static_cast<LineKind>(state.range(0));
    LineInput in = SectionOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(Analyse(kind, in));
    }
    state.SetLabel(std::string(LineKindName(kind)));
}
BENCHMARK(BM_Analyse)->DenseRange(0, kLineKindCount - 1)->ArgName("type");

// A 100 ohm differential design: the width at the given gap, then the whole line.
void BM_DifferentialDesign(benchmark::State& state) {
    const LineKind kind = static_cast<LineKind>(state.range(0));
    DesignGoal goal;
    goal.zdiff_ohm = 100.0f;
    int evaluations = 0;
    for (auto _ : state) {
        LineInput in = SectionOf(state);
        benchmark::DoNotOptimize(in);
        const Design d = DesignLine(kind, in, goal);
        benchmark::DoNotOptimize(Analyse(kind, d.input));
        evaluations = d.evaluations;
    }
    state.counters["evaluations"] = evaluations;
    state.SetLabel(std::string(LineKindName(kind)));
}
BENCHMARK(BM_DifferentialDesign)
    ->Arg(static_cast<int>(LineKind::kCoupledMicrostrip))
    ->Arg(static_cast<int>(LineKind::kCoupledStripline))
    ->ArgName("type");

// Designs of the type in the benchmark's argument for `goal`, from its default section.
void RunDesigns(benchmark::State& state, const DesignGoal& goal) {
    const LineKind kind = static_cast<LineKind>(state.range(0));
    for (auto _ : state) {
        LineInput in = SectionOf(state);
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(DesignLine(kind, in, goal));
    }
    state.SetLabel(std::string(LineKindName(kind)));
}

// Zdiff 100 ohm with Zcomm 30 ohm: both dimensions.
void BM_DifferentialAndCommonDesign(benchmark::State& state) {
    DesignGoal goal;
    goal.zdiff_ohm = 100.0f;
    goal.zcomm_ohm = 30.0f;
    RunDesigns(state, goal);
}
BENCHMARK(BM_DifferentialAndCommonDesign)
    ->Arg(static_cast<int>(LineKind::kCoupledMicrostrip))
    ->Arg(static_cast<int>(LineKind::kCoupledStripline))
    ->ArgName("type");

// A 50 ohm coplanar design: the width at the given gap.
void BM_CoplanarDesign(benchmark::State& state) {
    DesignGoal goal;
    goal.zo_ohm = 50.0f;
    RunDesigns(state, goal);
}
BENCHMARK(BM_CoplanarDesign)
    ->Arg(static_cast<int>(LineKind::kCpw))
    ->Arg(static_cast<int>(LineKind::kGcpw))
    ->ArgName("type");

}  // namespace
}  // namespace quarven::lines
