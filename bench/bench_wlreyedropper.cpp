// One sampling tick of the eyedropper on a wlroots desktop: a headless sway of its own,
// the program on Qt's Wayland platform, sampling started with a click on the grab button.
#include "swaybench.h"

#include "app/errorbox.h"
#include "app/fmColor.h"
#include "screen/wlrscreen.h"
#include "views/eyedropper.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

const QList<QRect> Outputs{{0, 0, 1280, 720}};
constexpr QPoint Pointer(700, 300);

TfrmColorPick *window = nullptr;
HeadlessSway *sway = nullptr;

// Zoom indexes 0 and 4, 25 ticks 40 ms apart, five times over.
void atZoomIndexes0And4(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(0)->Arg(4)->Iterations(25)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMicrosecond);
}

// Capture of the region, colour, refresh, readout, stretch and marker. The window lies
// under the test picture, so the final repaint costs what it costs on a real desktop
// with the window in the background.
void BM_WaylandTick(benchmark::State &state)
{
    window->findChild<QComboBox *>(QStringLiteral("cbxZoom"))->setCurrentIndex(static_cast<int>(state.range(0)));
    QTimer *timer = window->findChild<QTimer *>(QStringLiteral("abfColorPicker1"));
    for (auto _ : state) {
        QMetaObject::invokeMethod(timer, "timeout");
        waitForNextTick(state);
    }
}
BENCHMARK(BM_WaylandTick)->Apply(atZoomIndexes0And4);

// The same while the user moves the pointer: between two ticks it goes 3 pixels right or
// back, so the pointer's image (a ring around the area read) moves with it.
void BM_WaylandTickMoving(benchmark::State &state)
{
    window->findChild<QComboBox *>(QStringLiteral("cbxZoom"))->setCurrentIndex(static_cast<int>(state.range(0)));
    QTimer *timer = window->findChild<QTimer *>(QStringLiteral("abfColorPicker1"));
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
BENCHMARK(BM_WaylandTickMoving)->Apply(atZoomIndexes0And4);

void BM_WaylandCapture(benchmark::State &state)
{
    RegionCapture &screen = *window->findChild<Eyedropper *>()->screen().regionCapture();
    const int factor = static_cast<int>(state.range(0)) + 1;
    const QRect rect(Pointer.x() - 83 / factor, Pointer.y() - 65 / factor, 166 / factor, 130 / factor);
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.capture(rect));
        waitForNextTick(state);
    }
}
BENCHMARK(BM_WaylandCapture)->Apply(atZoomIndexes0And4);

// The capture alone, around the pointer's pixel as a tick reads it, while the pointer moves
// as in BM_WaylandTickMoving: what the tick costs on the compositor's side.
void BM_WaylandCaptureMoving(benchmark::State &state)
{
    ScreenAccess &screen = window->findChild<Eyedropper *>()->screen();
    const int factor = static_cast<int>(state.range(0)) + 1;
    const QRect around(-83 / factor, -65 / factor, 166 / factor, 130 / factor);
    bool right = false;
    for (auto _ : state) {
        const QPoint pointer = screen.pointerTaker()->readTakenPointer().value_or(PointerReading{}).pixel;
        benchmark::DoNotOptimize(screen.regionCapture()->capture(around.translated(pointer)));
        state.PauseTiming();
        right = !right;
        sway->movePointer(Pointer + QPoint(right ? 3 : 0, 0));
        state.ResumeTiming();
        waitForNextTick(state);
    }
}
BENCHMARK(BM_WaylandCaptureMoving)->Apply(atZoomIndexes0And4);

bool startSampling(HeadlessSway &sway)
{
    auto *grab = window->findChild<QToolButton *>(QStringLiteral("btnGrab"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), grab->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grab, &press);
    if (!sway.movePointer(Pointer))
        return false;
    const auto *x = window->findChild<QLabel *>(QStringLiteral("lblXPos"));
    const QDeadlineTimer deadline(10000);
    while (x->text() != QString::number(Pointer.x()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // From here on the benchmarks deliver the ticks.
    window->findChild<QTimer *>(QStringLiteral("abfColorPicker1"))->stop();
    return x->text() == QString::number(Pointer.x());
}

} // namespace

int main(int argc, char *argv[])
{
    HeadlessSway compositor(Outputs);
    if (!becomeClientOf(compositor))
        return 1;
    sway = &compositor;
    PigmoraApplication application(argc, argv);
    TfrmColorPick frmColorPick;
    window = &frmColorPick;
    frmColorPick.show();
    if (!dynamic_cast<WlrScreenAccess *>(&frmColorPick.findChild<Eyedropper *>()->screen())
        || !startSampling(compositor)) {
        qCritical("the eyedropper does not follow the pointer on the headless sway");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
