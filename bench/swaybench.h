#pragma once
// What the benchmarks on a headless sway share: the program as a Wayland client of it, and
// ticks at the sampling interval.
#include "headlesssway.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

// Points this process's Wayland client at `compositor`, on the screen backend it picks
// itself; says why and returns false when the compositor did not come up.
inline bool becomeClientOf(const HeadlessSway &compositor)
{
    if (!compositor.error().isEmpty()) {
        qCritical("%s", qPrintable(compositor.error()));
        return false;
    }
    compositor.exportEnvironment();
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("PIGMORA_SCREEN_BACKEND");
    return true;
}

// The compositor copies the next frame it draws; asked back to back it paces the copies at
// its refresh rate (16.7 ms here). At the sampling interval it is idle and answers at once,
// so the iterations come 40 ms apart, as the ticks do, and only the tick itself is timed.
inline void waitForNextTick(benchmark::State &state)
{
    state.PauseTiming();
    QEventLoop loop;
    QTimer::singleShot(40, &loop, &QEventLoop::quit);
    loop.exec();
    state.ResumeTiming();
}
