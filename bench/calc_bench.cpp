// 10,000 microstrip designs through quarven-calc --batch in one process, beside the same
// designs entered straight into the engine as the calculator enters them (open the line,
// then Er, the frequency, B and Zo, each against its shown limits). The difference is the
// reading of the rows and the writing of the CSV; both run in one benchmark run so that
// their ratio can be read off.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "calc/command.h"
#include "engine/recalculate.h"

namespace quarven {
namespace {

constexpr int kRows = 10000;

struct Design {
    std::string er;
    std::string freq;
    std::string b;
    std::string zo;
};

// Designs spread over the limits of the microstrip screen: Er 2.2 to 10, B 0.5 to 3 mm,
// Zo 25 to 80 ohm, 100 MHz to 6 GHz.
const std::vector<Design>& Designs() {
    static const std::vector<Design> designs = [] {
        std::vector<Design> list;
        char text[32];
        for (int i = 0; i < kRows; ++i) {
            Design d;
            std::snprintf(text, sizeof text, "%.2f", 2.2 + (i % 7) * 1.3);
            d.er = text;
            std::snprintf(text, sizeof text, "%d", 100 + (i % 5) * 1475);
            d.freq = text;
            std::snprintf(text, sizeof text, "%.3f", 0.5 + (i % 11) * 0.25);
            d.b = text;
            std::snprintf(text, sizeof text, "%d", 25 + (i % 12) * 5);
            d.zo = text;
            list.push_back(d);
        }
        return list;
    }();
    return designs;
}

class NullSurface final : public EditorSurface {
  public:
    std::string EntryText() const override { return entry; }
    void ShowErrorMark() override { ++refused; }
    void ShowMetalName(std::string_view) override {}
    void ShowCaption(std::string_view) override {}
    void ErrorBeep() override {}
    void QueueKey(std::uint8_t, std::uint8_t) override {}
    std::uint8_t LastKey() const override { return '\r'; }
    std::string entry;
    int refused = 0;
};

void Enter(Engine& engine, NullSurface& surface, int row, const std::string& text) {
    surface.entry = text;
    EnterValue(engine, surface, row);
}

void BM_EngineMicrostripDesigns(benchmark::State& state) {
    NullSurface surface;
    for (auto _ : state) {
        for (const Design& d : Designs()) {
            Engine engine;
            OpenLineType(engine.edit, LineType::kMicrostrip);
            Recalculate(engine, surface);
            Enter(engine, surface, 18, d.er);
            Enter(engine, surface, 20, d.freq);
            Enter(engine, surface, 23, d.b);
            Enter(engine, surface, 21, d.zo);
            benchmark::DoNotOptimize(engine.parameters);
        }
    }
    if (surface.refused) state.SkipWithError("a design was refused");
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineMicrostripDesigns)->Unit(benchmark::kMillisecond);

void BM_BatchMicrostripDesigns(benchmark::State& state) {
    std::string rows = "er,freq,b,zo\n";
    for (const Design& d : Designs())
        rows += d.er + "," + d.freq + "," + d.b + "," + d.zo + "\n";
    const std::vector<std::string> args{"microstrip", "--batch", "-", "--csv"};
    int status = 0;
    for (auto _ : state) {
        std::istringstream in(rows);
        std::ostringstream out;
        std::ostringstream err;
        status |= calc::RunCommand(args, in, out, err);
        benchmark::DoNotOptimize(out.str().size());
    }
    if (status != calc::kExitDone) state.SkipWithError("a row was refused");
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(kRows) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchMicrostripDesigns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarven
