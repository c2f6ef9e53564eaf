#pragma once

#include <QObject>

class QSocketNotifier;

// Delivers SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) to the event loop
// as `received` instead of ending the program. The signal handler only writes to a pipe; the
// event loop reads it. Only the first signal is delivered: a second one is ignored, and a third
// ends the program at once by the signal's default action, even while the event loop hangs.
// One instance at a time; its destruction gives the signals back their default action.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
