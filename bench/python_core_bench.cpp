// The C++ side of quarven.calculate, without Python: one scalar call (the options read, the
// calculation and its columns; the module's _calculation_seconds times the same in turns with
// the Python calls, for bench/python_bench.py), and an array of microstrip widths.
#include <benchmark/benchmark.h>

#include <vector>

#include "python/calculations.h"

namespace quarven::python {
namespace {

InputArray Number(const char* name, double value) {
    InputArray input;
    input.name = name;
    input.numbers = {value};
    return input;
}

// The inputs of bench/python_bench.py's scalar calls.
void BM_OneCalculation(benchmark::State& state, const char* type,
                       const std::vector<InputArray>& inputs) {
    for (auto _ : state) {
        CalculationRun run = CalculateAll(type, inputs, true, 1);
        benchmark::DoNotOptimize(run.result.fields.data());
        if (!run.usage_error.empty() || run.result.first_refused) {
            state.SkipWithError("refused");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_OneCalculation, microstrip, "microstrip",
                  {Number("a", 2.8), Number("b", 1.5), Number("t", 0.035), Number("er", 4.8),
                   Number("tand", 0.01), Number("freq", 1000.0)});
BENCHMARK_CAPTURE(BM_OneCalculation, coax, "coax", {Number("er", 1.0)});

// The array of bench/python_bench.py: 10,000 microstrip widths from 0.2 to 10 mm, on one
// thread and on calculate()'s default threads; the time is per element.
void BM_Widths(benchmark::State& state) {
    InputArray widths;
    widths.name = "a";
    const std::size_t count = 10000;
    widths.shape = {count};
    for (std::size_t i = 0; i < count; ++i)
        widths.numbers.push_back(0.2 + 9.8 * static_cast<double>(i) / (count - 1));
    const std::vector<InputArray> inputs{widths,
                                         Number("b", 1.5),
                                         Number("t", 0.035),
                                         Number("er", 4.8),
                                         Number("tand", 0.01),
                                         Number("freq", 1000.0)};
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        CalculationRun run = CalculateAll("microstrip", inputs, false, threads);
        benchmark::DoNotOptimize(run.result.values.data());
        if (!run.usage_error.empty() || run.result.first_refused) {
            state.SkipWithError("refused");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
// 1: one thread; 0: the default.
BENCHMARK(BM_Widths)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace quarven::python
