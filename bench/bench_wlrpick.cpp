// One tick of the lens of `pigmora --pick` on a wlroots desktop: a headless sway of its own,
// the pick on Qt's Wayland platform, the pointer moving a few pixels between ticks.
#include "swaybench.h"

#include "pick/picksession.h"
#include "screen/wlrscreen.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QList<QRect> Outputs{{0, 0, 1280, 720}};
constexpr QPoint Pointer(700, 300);

HeadlessSway *sway = nullptr;

// Capture, colour, magnifier picture, code, lens and the new pointer picture, which the
// compositor draws while the next tick is awaited.
void BM_WaylandPickLensTickMoving(benchmark::State &state)
{
    PickSession session(WlrScreenAccess::create(), {static_cast<int>(state.range(0)), pigmora::Crosshair::Cross, 0}, 0);
    QPoint sampledAt;
    QObject::connect(session.findChild<Eyedropper *>(), &Eyedropper::sampled,
                     [&](const EyedropperSample &sample) { sampledAt = sample.pointer.pixel; });
    session.start();
    // The cover learns where the pointer is once it moves over it.
    const QDeadlineTimer deadline(10000);
    while (sampledAt != Pointer && !deadline.hasExpired()) {
        sway->movePointer(Pointer + QPoint(1, 0));
        sway->movePointer(Pointer);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (sampledAt != Pointer) {
        state.SkipWithError("the pick does not follow the pointer on the headless sway");
        return;
    }
    auto *timer = session.findChild<QTimer *>(QStringLiteral("abfColorPicker1"));
    timer->stop();
    bool right = false;
    for (auto _ : state) {
        QMetaObject::invokeMethod(timer, "timeout");
        state.PauseTiming();
        right = !right;
        sway->movePointer(Pointer + QPoint(right ? 3 : 0, 0));
        state.ResumeTiming();
        waitForNextTick(state);
    }
}
BENCHMARK(BM_WaylandPickLensTickMoving)
    ->Arg(0)
    ->Arg(4)
    ->Iterations(25)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    HeadlessSway compositor(Outputs);
    if (!becomeClientOf(compositor))
        return 1;
    sway = &compositor;
    QGuiApplication application(argc, argv);
    if (!WlrScreenAccess::create()) {
        qCritical("the headless sway offers no wlroots screen access");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
