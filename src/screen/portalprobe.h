#pragma once

#include <QObject>
#include <QString>

class QDBusMessage;

// What the desktop portal offers the eyedropper, from one probe.
struct PortalOffer
{
    enum class Reach {
        Answered,
        Missing, // no session bus, or no portal on it; `missing` says which
        TimedOut // the portal did not answer in time: nothing is known
    };
    Reach reach = Reach::TimedOut;
    QString missing;
    // Screenshot's version: PickColor came with 2. 0 where the interface is not offered.
    uint screenshotVersion = 0;
    // ScreenCast's version and cursor modes (a bit mask: 1 hidden, 2 embedded, 4 metadata).
    uint screenCastVersion = 0;
    uint cursorModes = 0;
};

// Asks the desktop portal, without waiting, for both its colour pick and its screen cast at
// once, and reports the one answer. A probe that timed out may be asked again.
class PortalProbe : public QObject
{
    Q_OBJECT

public:
    explicit PortalProbe(int timeoutMs, QObject *parent = nullptr);

    // Starts a probe unless one is under way; answered() follows.
    void ask();
    bool isAsking() const { return m_pending > 0; }

Q_SIGNALS:
    void answered(const PortalOffer &offer);

private:
    void query(const QString &method, const QString &interface, const QStringList &extra,
               void (PortalProbe::*take)(const QDBusMessage &));
    void takeScreenshot(const QDBusMessage &answer);
    void takeScreenCast(const QDBusMessage &answer);
    void partAnswered();

    int m_timeoutMs;
    int m_pending = 0;
    PortalOffer m_offer;
};
