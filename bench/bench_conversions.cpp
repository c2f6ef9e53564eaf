#include "colour/conversions.h"

#include <benchmark/benchmark.h>

namespace {

// RGB to HSV and back, as the boxes and sliders do it, over a spread of colours.
void BM_HSVRoundTrip(benchmark::State &state)
{
    int seed = 0;
    for (auto _ : state) {
        seed = (seed + 0x9E3779) & 0xFFFFFF;
        double h, s, v;
        pigmora::RGBToHSV(seed & 0xFF, (seed >> 8) & 0xFF, seed >> 16, h, s, v);
        int r = 0, g = 0, b = 0;
        pigmora::HSVToRGB(h, s, v, r, g, b);
        benchmark::DoNotOptimize(r + g + b);
    }
}
BENCHMARK(BM_HSVRoundTrip)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
