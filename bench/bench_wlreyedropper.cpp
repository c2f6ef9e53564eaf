// One sampling tick of the eyedropper on a wlroots desktop: a headless sway of its own,
// the program on Qt's Wayland platform, sampling started with a click on the grab button.
#include "headlesssway.h"

#include "app/errorbox.h"
#include "app/fmColor.h"
#include "screen/wlrscreen.h"
#include "views/screensampler.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

const QList<QRect> Outputs{{0, 0, 1280, 720}};
constexpr QPoint Pointer(700, 300);

TfrmColorPick *window = nullptr;

// Capture of the region, colour, refresh, readout, stretch and marker. The window lies
// under the test picture, so the final repaint costs what it costs on a real desktop
// with the window in the background.
void BM_WaylandTick(benchmark::State &state)
{
    window->findChild<QComboBox *>(QStringLiteral("cbxZoom"))->setCurrentIndex(static_cast<int>(state.range(0)));
    QTimer *timer = window->findChild<QTimer *>(QStringLiteral("abfColorPicker1"));
    for (auto _ : state)
        QMetaObject::invokeMethod(timer, "timeout");
}
BENCHMARK(BM_WaylandTick)->Arg(0)->Arg(4)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_WaylandCapture(benchmark::State &state)
{
    ScreenAccess &screen = window->findChild<ScreenSampler *>()->screen();
    const int factor = static_cast<int>(state.range(0)) + 1;
    const QRect rect(Pointer.x() - 83 / factor, Pointer.y() - 65 / factor, 166 / factor, 130 / factor);
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.capture(rect));
}
BENCHMARK(BM_WaylandCapture)->Arg(0)->Arg(4)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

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
    return x->text() == QString::number(Pointer.x());
}

} // namespace

int main(int argc, char *argv[])
{
    HeadlessSway sway(Outputs);
    if (!sway.error().isEmpty()) {
        qCritical("%s", qPrintable(sway.error()));
        return 1;
    }
    sway.exportEnvironment();
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("PIGMORA_SCREEN_BACKEND");
    PigmoraApplication application(argc, argv);
    TfrmColorPick frmColorPick;
    window = &frmColorPick;
    frmColorPick.show();
    if (!dynamic_cast<WlrScreenAccess *>(&frmColorPick.findChild<ScreenSampler *>()->screen())
        || !startSampling(sway)) {
        qCritical("the eyedropper does not follow the pointer on the headless sway");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
