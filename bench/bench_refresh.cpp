#include "app/fmColor.h"

#include "colour/tcolor.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

TfrmColorPick *window = nullptr;

// The refresh every command runs, without painting. Each iteration alternates between two
// colours of the same value, so the wheel is never redrawn, or of two values, so it is.
void refreshBetween(benchmark::State &state, pigmora::TColor first, pigmora::TColor second)
{
    bool flip = false;
    for (auto _ : state) {
        window->setCurrentColor(flip ? first : second);
        flip = !flip;
    }
}

void BM_FullRefresh(benchmark::State &state)
{
    refreshBetween(state, pigmora::packColor(100, 150, 200), pigmora::packColor(200, 150, 100));
}
BENCHMARK(BM_FullRefresh)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FullRefreshRedrawingTheWheel(benchmark::State &state)
{
    refreshBetween(state, pigmora::packColor(100, 150, 200), pigmora::packColor(100, 150, 201));
}
BENCHMARK(BM_FullRefreshRedrawingTheWheel)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TfrmColorPick frmColorPick;
    window = &frmColorPick;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
