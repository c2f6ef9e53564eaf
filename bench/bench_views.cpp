#include "views/colorwheel.h"
#include "views/strips.h"

#include <benchmark/benchmark.h>

using namespace pigmora;

namespace {

constexpr int wheelSize = 104;
constexpr int stripWidth = 105;
constexpr int stripHeight = 5;
constexpr int repetitions = 15;

// The usual case: the window redraws the wheel for a new value at the same size.
void BM_DrawCircleWarm(benchmark::State &state)
{
    benchmark::DoNotOptimize(DrawCircle(wheelSize, 0, 0));
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawCircle(wheelSize, value, 0));
        value = (value + 1) & 0xFF;
    }
}
BENCHMARK(BM_DrawCircleWarm)->Unit(benchmark::kMicrosecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);

// Alternating two sizes rebuilds the hue and saturation map on every call.
void BM_DrawCircleCold(benchmark::State &state)
{
    int size = wheelSize;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawCircle(size, 200, 0));
        size = size == wheelSize ? wheelSize - 1 : wheelSize;
    }
}
BENCHMARK(BM_DrawCircleCold)->Unit(benchmark::kMicrosecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);

void BM_RgbStrip(benchmark::State &state)
{
    const auto kind = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(rgbStripBitmap(kind, stripWidth, stripHeight, 40, 150, 220));
}
BENCHMARK(BM_RgbStrip)->DenseRange(0, 2)->Repetitions(repetitions)->ReportAggregatesOnly(true);

void BM_HsvStrip(benchmark::State &state)
{
    const auto kind = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(hsvStripBitmap(kind, stripWidth, stripHeight, 210, 180, 200));
}
BENCHMARK(BM_HsvStrip)->DenseRange(0, 2)->Repetitions(repetitions)->ReportAggregatesOnly(true);

// What one refresh of the window draws.
void BM_AllSixStrips(benchmark::State &state)
{
    for (auto _ : state) {
        for (int kind = 0; kind < 3; ++kind) {
            benchmark::DoNotOptimize(rgbStripBitmap(kind, stripWidth, stripHeight, 40, 150, 220));
            benchmark::DoNotOptimize(hsvStripBitmap(kind, stripWidth, stripHeight, 210, 180, 200));
        }
    }
}
BENCHMARK(BM_AllSixStrips)->Repetitions(repetitions)->ReportAggregatesOnly(true);

} // namespace
