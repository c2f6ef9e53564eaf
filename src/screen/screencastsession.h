#pragma once

#include "screen/caststream.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// What the desktop granted for one screen cast.
struct CastGrant
{
    QList<CastStream> streams;
    // The PipeWire connection the streams are received through.
    QDBusUnixFileDescriptor pipeWire;
    // Restores this grant in a later cast without asking the user; empty when the desktop
    // gives none.
    QString restoreToken;
};

// One screen cast through the desktop portal, from asking for the user's consent to the
// PipeWire connection: every monitor, the pointer as metadata, the grant kept until revoked.
// The portal's session closes when this object goes.
class ScreenCastSession : public QObject
{
    Q_OBJECT

public:
    enum class Refusal {
        Declined, // the user said no
        TokenRefused, // the desktop would not take the restore token given
        Failed
    };
    using Granted = std::function<void(const CastGrant &grant)>;
    // Called at most once, before or after the grant: the user declined, or the cast could
    // not start or was ended by the desktop (`message` says why).
    using Ended = std::function<void(Refusal refusal, const QString &message)>;

    // Starts asking at once; a `restoreToken` of an earlier grant lets the desktop skip
    // its dialog, which belongs to the window `parentWindow` identifies (may be empty).
    ScreenCastSession(const QString &restoreToken, const QString &parentWindow, Granted granted, Ended ended,
                      QObject *parent = nullptr);
    ~ScreenCastSession() override;

private Q_SLOTS:
    void onSessionClosed();

private:
    using Next = std::function<void(const QVariantMap &results)>;

    // Calls a ScreenCast method that answers through a portal request.
    // A failure is `failure`; a cancel is the user's.
    void request(const QString &method, QVariantList arguments, QVariantMap options, Refusal failure, Next next);
    void selectSources(const QVariantMap &created);
    void start();
    void openPipeWire(const QVariantMap &started);
    void end(Refusal refusal, const QString &message);

    QDBusConnection m_bus;
    QString m_restoreToken;
    QString m_parentWindow;
    Granted m_granted;
    Ended m_ended;
    QString m_session;
    int m_requests = 0;
};
