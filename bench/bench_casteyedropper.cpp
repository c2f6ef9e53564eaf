// One sampling tick of the eyedropper on a screen cast of a 1280x800 monitor, and the
// program's CPU while the grab button is held still over it, through a fake ScreenCast portal
// and a PipeWire daemon of its own. Run it under the test's bus and daemon:
//   tests/screen/with-xvfb.sh --session-bus tests/screen/with-pipewire.sh build/test/bench/bench_casteyedropper
#include "app/fmColor.h"
#include "views/eyedropper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

TfrmColorPick *window = nullptr;
QProcess *portal = nullptr;
QByteArray portalOutput;

bool portalSaid(const QByteArray &line)
{
    portalOutput += portal->readAllStandardOutput();
    return portalOutput.split('\n').contains(line);
}

// Google Benchmark aborts on a repetition without iterations before it reports the error.
void skip(benchmark::State &state, const char *why)
{
    portalOutput += portal->readAllStandardOutput();
    std::fprintf(stderr, "skipped: %s\nportal said:\n%s\n", why, portalOutput.constData());
    state.SkipWithError(why);
}

double processCpuSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// Presses the grab button and waits for the cast's first frame; false when none came.
bool pressUntilLive()
{
    auto *grab = window->findChild<QAbstractButton *>(QStringLiteral("btnGrab"));
    const Eyedropper *eyedropper = window->findChild<Eyedropper *>();
    portalOutput.clear();
    QTest::mousePress(grab, Qt::LeftButton);
    // The fake sends a frame once the stream runs, which is now and then lost (about one
    // press in ninety here); another follows until one arrives.
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const auto live = [eyedropper, &sinceFrame] {
        if (!eyedropper->isAwaitingFrames())
            return true;
        if (sinceFrame.elapsed() > 500) {
            portal->write("frame\n");
            sinceFrame.restart();
        }
        return false;
    };
    return QTest::qWaitFor(live, 10000);
}

void release(benchmark::State &state)
{
    QTest::mouseRelease(window->findChild<QAbstractButton *>(QStringLiteral("btnGrab")), Qt::LeftButton);
    if (!QTest::qWaitFor([] { return portalSaid("close"); }, 5000))
        skip(state, "the cast was not closed at the release");
}

// Reading the pointer and the region around it from the newest frame, the colour, refresh,
// readout, stretch and marker, with the grab button held over a still frame.
void BM_CastSamplingTick(benchmark::State &state)
{
    window->findChild<QComboBox *>(QStringLiteral("cbxZoom"))->setCurrentIndex(static_cast<int>(state.range(0)));
    if (pressUntilLive()) {
        QTimer *timer = window->findChild<QTimer *>(QStringLiteral("abfColorPicker1"));
        for (auto _ : state)
            QMetaObject::invokeMethod(timer, "timeout");
        if (!timer->isActive())
            skip(state, "sampling ended while the button was held");
    } else {
        skip(state, "no frame reached the window");
    }
    release(state);
}
BENCHMARK(BM_CastSamplingTick)
    ->Arg(0)
    ->Arg(4)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The button held for ten seconds over a still cast, the sampling timer running as for a
// user: the process's CPU as a share of one core ("cpu_percent").
void BM_CastHeldStillCpu(benchmark::State &state)
{
    if (!pressUntilLive()) {
        skip(state, "no frame reached the window");
        release(state);
        return;
    }
    for (auto _ : state) {
        const double before = processCpuSeconds();
        QElapsedTimer held;
        held.start();
        QTest::qWait(10000);
        state.counters["cpu_percent"] = 100 * (processCpuSeconds() - before) / (double(held.nsecsElapsed()) / 1e9);
    }
    release(state);
}
BENCHMARK(BM_CastHeldStillCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    // Buffers of PipeWire's own: with the fake's memfds, about one cast in fifteen here got
    // buffers without memory, and so no frame at all.
    fake.start(QStringLiteral(FAKE_SCREEN_CAST), {QStringLiteral("--pipewire-memory")});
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
