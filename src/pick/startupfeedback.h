#pragma once

#include <QByteArray>

// A launcher that starts the pick from a menu entry shows startup feedback (a busy pointer)
// until the program says it has started, which Qt says only when a window is shown; the pick
// shows none. Ends the feedback of `startupId` (DESKTOP_STARTUP_ID, read before Qt takes it out
// of the environment) on X11; elsewhere, and without an id, does nothing.
void endStartupFeedback(const QByteArray &startupId);
