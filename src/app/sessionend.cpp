#include "app/sessionend.h"

#include <QGuiApplication>
#include <QSessionManager>

WindowSessionEnd::WindowSessionEnd(const std::function<bool()> &save, QObject *parent)
    : QObject(parent)
    , m_displayLoss([save] { save(); })
{
    connect(&m_signals, &TerminationSignals::received, this, [save] { QCoreApplication::exit(save() ? 0 : 1); });
    // The session manager may end the program without a signal we see; saving as it asks
    // keeps the settings whatever follows.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [save](QSessionManager &) { save(); });
    connect(qApp, &QGuiApplication::saveStateRequest, this, [save](QSessionManager &) { save(); });
}
