#pragma once

#include "app/displayloss.h"
#include "app/terminationsignals.h"

#include <QObject>

#include <functional>

// Keeps the window's settings however the desktop session ends with the window open. SIGTERM,
// SIGINT or SIGHUP (a logout, Ctrl+C, a closed terminal): `save`, then the application quits
// with status 0, or 1 when the save failed; a second signal meanwhile saves nothing more, a
// third ends the program at once. The session manager's request to save: `save`. A broken
// display connection: `save` before Qt ends the program. `save` gives whether it succeeded
// and says itself why not; it must read only what the window holds, never the display, which
// may be gone.
class WindowSessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit WindowSessionEnd(const std::function<bool()> &save, QObject *parent = nullptr);

private:
    TerminationSignals m_signals;
    DisplayLossHook m_displayLoss;
};
