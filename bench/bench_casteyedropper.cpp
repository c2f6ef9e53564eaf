// One sampling tick of the eyedropper on a screen cast of a 1280x800 monitor, through a fake
// ScreenCast portal and a PipeWire daemon of its own. Run it under the test's bus and daemon:
//   tests/screen/with-xvfb.sh --session-bus tests/screen/with-pipewire.sh build/test/bench/bench_casteyedropper
#include "app/fmColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

TfrmColorPick *window = nullptr;
QProcess *portal = nullptr;
QByteArray portalOutput;

bool portalSaid(const QByteArray &line)
{
    portalOutput += portal->readAllStandardOutput();
    return portalOutput.split('\n').contains(line);
}

// Reading the pointer and the region around it from the newest frame, the colour, refresh,
// readout, stretch and marker, with the grab button held over a still frame.
void BM_CastSamplingTick(benchmark::State &state)
{
    window->findChild<QComboBox *>(QStringLiteral("cbxZoom"))->setCurrentIndex(static_cast<int>(state.range(0)));
    auto *grab = window->findChild<QAbstractButton *>(QStringLiteral("btnGrab"));
    QTest::mousePress(grab, Qt::LeftButton);
    portalOutput.clear();
    if (!QTest::qWaitFor([] { return portalSaid("streaming"); }, 10000)) {
        state.SkipWithError("the cast did not start");
        return;
    }
    portal->write("frame\n");
    const pigmora::TColor before = window->currentColor();
    if (!QTest::qWaitFor([before] { return window->currentColor() != before; }, 5000)) {
        state.SkipWithError("no frame reached the window");
        return;
    }
    QTimer *timer = window->findChild<QTimer *>(QStringLiteral("abfColorPicker1"));
    for (auto _ : state)
        QMetaObject::invokeMethod(timer, "timeout");
    if (!timer->isActive())
        state.SkipWithError("sampling ended while the button was held");
    QTest::mouseRelease(grab, Qt::LeftButton);
    if (!QTest::qWaitFor([] { return portalSaid("close"); }, 5000))
        state.SkipWithError("the cast was not closed at the release");
}
BENCHMARK(BM_CastSamplingTick)
    ->Arg(0)
    ->Arg(4)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("PIGMORA_SCREEN_BACKEND", "screencast");
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    QApplication application(argc, argv);
    QProcess fake;
    fake.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fake.start(QStringLiteral(FAKE_SCREEN_CAST), {});
    portal = &fake;
    if (!fake.waitForStarted() || !QTest::qWaitFor([] { return portalSaid("ready"); }, 10000)) {
        std::fprintf(stderr, "the fake ScreenCast portal did not start\n");
        return 1;
    }
    TfrmColorPick frmColorPick;
    window = &frmColorPick;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fake.closeWriteChannel();
    fake.waitForFinished();
    return 0;
}
