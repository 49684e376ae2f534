#include "disc.h"
#include "random.h"
#include "scene.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 1920, H = 1017;

void BM_StepScene(benchmark::State& state)
{
    RandSeed(1);
    PlaceScene(W, H);
    for (auto _ : state) {
        StepScene(W, H);
        benchmark::DoNotOptimize(Discs);
    }
}
BENCHMARK(BM_StepScene)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartScene(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(StartScene(W, H));
    }
}
BENCHMARK(BM_StartScene)->Repetitions(5)->ReportAggregatesOnly(true);

// A Start that cannot succeed: the whole placement budget is spent.
void BM_RefusedStart(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(StartScene(300, 200));
    }
}
BENCHMARK(BM_RefusedStart)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
