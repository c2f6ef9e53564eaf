// One sampling tick of the eyedropper on a real X server. Run it under the test server:
//   tests/screen/with-xvfb.sh build/test/bench/bench_eyedropper
#include "app/fmColor.h"
#include "rootpattern.h"
#include "screen/screenaccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

TfrmColorPick *window = nullptr;

// Capture, colour, refresh, readout, stretch and marker, with the grab button held. The
// window is not shown, so the final repaint paints nothing. The pointer stays on one pixel,
// as when the user holds it still, so the wheel is not redrawn.
void BM_SamplingTick(benchmark::State &state)
{
    window->findChild<QComboBox *>(QStringLiteral("cbxZoom"))->setCurrentIndex(static_cast<int>(state.range(0)));
    auto *grab = window->findChild<QAbstractButton *>(QStringLiteral("btnGrab"));
    QTest::mousePress(grab, Qt::LeftButton);
    QTimer *timer = window->findChild<QTimer *>(QStringLiteral("abfColorPicker1"));
    for (auto _ : state)
        QMetaObject::invokeMethod(timer, "timeout");
    if (!timer->isActive())
        state.SkipWithError("sampling ended while the button was held");
    QTest::mouseRelease(grab, Qt::LeftButton);
}
BENCHMARK(BM_SamplingTick)->Arg(0)->Arg(4)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_Capture(benchmark::State &state)
{
    const auto screen = createScreenAccess();
    const int factor = static_cast<int>(state.range(0)) + 1;
    const QRect rect(700 - 83 / factor, 300 - 65 / factor, 166 / factor, 130 / factor);
    for (auto _ : state)
        benchmark::DoNotOptimize(screen->regionCapture()->capture(rect));
}
BENCHMARK(BM_Capture)->Arg(0)->Arg(4)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    rootpattern::paint();
    rootpattern::warpPointer(700, 300);
    TfrmColorPick frmColorPick;
    window = &frmColorPick;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
