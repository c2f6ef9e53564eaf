#include "app/sessionend.h"

#include <QGuiApplication>
#include <QSessionManager>

WindowSessionEnd::WindowSessionEnd(const std::function<void()> &save, QObject *parent)
    : QObject(parent)
    , m_displayLoss(save)
{
    connect(&m_signals, &TerminationSignals::received, this, [save] {
        save();
        QCoreApplication::exit(0);
    });
    // The session manager may end the program without a signal we see; saving as it asks
    // keeps the settings whatever follows.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [save](QSessionManager &) { save(); });
    connect(qApp, &QGuiApplication::saveStateRequest, this, [save](QSessionManager &) { save(); });
}
