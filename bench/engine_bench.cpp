// Times one recalculation per line type, in analysis and in synthesis, and the formatter.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/format.h"
#include "engine/recalculate.h"

namespace quarven {
namespace {

class NullSurface final : public EditorSurface {
  public:
    std::string EntryText() const override { return entry; }
    void ShowErrorMark() override {}
    void ShowMetalName(std::string_view) override {}
    void ShowCaption(std::string_view) override {}
    void ErrorBeep() override {}
    void QueueKey(std::uint8_t, std::uint8_t) override {}
    std::uint8_t LastKey() const override { return 13; }
    std::string entry;
};

// Times one recalculation of the open line per iteration; `change` runs before each, inside
// the timing.
template <class Change>
void TimeRecalculation(benchmark::State& state, Engine& engine, Change change) {
    NullSurface surface;
    for (auto _ : state) {
        change();
        Recalculate(engine, surface);
        benchmark::DoNotOptimize(engine.electrical_data);
    }
}

// Analysis: a recalculation with the cursor on row 18, as on opening a line screen.
void BM_Analysis(benchmark::State& state) {
    Engine engine;
    OpenLineType(engine.edit, LineTypeAt(static_cast<int>(state.range(0))));
    TimeRecalculation(state, engine, [] {});
}
BENCHMARK(BM_Analysis)->DenseRange(0, 8)->ArgName("type");

// Analysis after the permittivity changed, as after an Er entry: nothing of the previous
// recalculation can be reused. Er alternates between two values.
void BM_AnalysisNewPermittivity(benchmark::State& state) {
    Engine engine;
    const LineType type = LineTypeAt(static_cast<int>(state.range(0)));
    OpenLineType(engine.edit, type);
    float& er = Input(engine.parameters, type, row::kPermittivity);
    const float ers[2] = {er, er * 1.01f};
    int i = 0;
    TimeRecalculation(state, engine, [&] { er = ers[i ^= 1]; });
}
BENCHMARK(BM_AnalysisNewPermittivity)->DenseRange(6, 7)->ArgName("type");

// Synthesis: a Zo entry on row 21, solving a dimension (the track width on types 6, 7).
void BM_Synthesis(benchmark::State& state) {
    Engine engine;
    NullSurface surface;
    OpenLineType(engine.edit, LineTypeAt(static_cast<int>(state.range(0))));
    Recalculate(engine, surface);
    const Engine start = engine;
    surface.entry = "75";
    for (auto _ : state) {
        engine = start;
        EnterValue(engine, surface, row::kZo);
        benchmark::DoNotOptimize(engine.parameters);
    }
}
BENCHMARK(BM_Synthesis)->DenseRange(0, 7)->ArgName("type");

void BM_FormatValue(benchmark::State& state) {
    float value = 0.001f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatValue(value, FormatMode::kMm));
        value = value * 1.37f;
        if (value > 90000.0f) value = 0.001f;
    }
}
BENCHMARK(BM_FormatValue);

}  // namespace
}  // namespace quarven
