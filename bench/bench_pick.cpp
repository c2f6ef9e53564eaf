// One tick of the lens of `pigmora --pick` on a real X server, the pointer moving a few pixels
// between ticks. Run it under the test server:
//   tests/screen/with-xvfb.sh build/test/bench/bench_pick
#include "pick/picksession.h"
#include "rootpattern.h"

#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr QPoint Pointer(700, 300);

// Capture, colour, magnifier picture, code, lens and the new pointer picture. Between two
// ticks the pointer goes 3 pixels right or back.
void BM_PickLensTickMoving(benchmark::State &state)
{
    PickSession session(createScreenAccess(), {static_cast<int>(state.range(0)), pigmora::Crosshair::Cross, 0}, 0);
    session.start();
    auto *timer = session.findChild<QTimer *>(QStringLiteral("abfColorPicker1"));
    timer->stop();
    bool right = false;
    for (auto _ : state) {
        state.PauseTiming();
        right = !right;
        rootpattern::warpPointer(Pointer.x() + (right ? 3 : 0), Pointer.y());
        state.ResumeTiming();
        QMetaObject::invokeMethod(timer, "timeout");
    }
}
BENCHMARK(BM_PickLensTickMoving)
    ->Arg(0)
    ->Arg(4)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    rootpattern::paint();
    rootpattern::warpPointer(Pointer.x(), Pointer.y());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
