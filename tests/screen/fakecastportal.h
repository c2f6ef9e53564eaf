#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QVariantMap>

class FakeCastSource;

struct FakeCastPortalOptions
{
    // The ScreenCast interface's version and cursor modes (a bit mask: 1 hidden, 2 embedded,
    // 4 metadata).
    uint version = 5;
    uint cursorModes = 7;
    // The user says no in the sharing dialog.
    bool declines = false;
    // Start answers with a restore token (a new one each time, as one is good for one restore).
    bool givesRestoreToken = true;
    // The sharing dialog stays open, Start unanswered, until answerHeldStart().
    bool holdsStart = false;
    // The first OpenPipeWireRemote gives a connection whose other end is closed.
    bool firstRemoteDead = false;
};

// The desktop portal's org.freedesktop.portal.Desktop object as a screen-casting desktop
// has it: the ScreenCast interface with its Request and Session objects, casting the
// monitors of its FakeCastSources, and Screenshot's PickColor, which answers one fixed colour
// (0.2, 0.4, 0.6). It checks the calls as the real portal does (signatures, option types,
// order, the caller's own session) and refuses a wrong one with an error reply.
class FakeCastPortal : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // Casts `source`'s monitor, and `scaled`'s after it when there is one.
    FakeCastPortal(const QDBusConnection &bus, FakeCastSource &source, FakeCastSource *scaled,
                   const FakeCastPortalOptions &options);

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    void answerHeldStart();

Q_SIGNALS:
    // What the caller did, as a line for the test to read.
    void happened(const QString &line);

private:
    struct Session
    {
        QString sender;
        bool selected = false;
        // SelectSources asked to keep the grant (persist_mode 1 or 2).
        bool persists = false;
        bool started = false;
    };

    void answerProperties(const QDBusMessage &message);
    void createSession(const QDBusMessage &message);
    void selectSources(const QDBusMessage &message);
    void start(const QDBusMessage &message);
    void answerStart(const QString &request, const QString &session);
    void grant(const QString &request, const QString &session, const QList<quint32> &nodes);
    void openPipeWireRemote(const QDBusMessage &message);
    void closeSession(const QDBusMessage &message);
    void pickColor(const QDBusMessage &message);

    // The caller's session named by the first argument, or none (and the call refused).
    Session *callersSession(const QDBusMessage &message);
    // The request object named by the call's handle_token, or none (and the call refused).
    QString requestPath(const QDBusMessage &message, const QVariantMap &options);
    void refuse(const QDBusMessage &message, const QString &why);
    void respond(const QString &request, uint response, const QVariantMap &results);

    QDBusConnection m_bus;
    FakeCastSource &m_source;
    FakeCastSource *m_scaled;
    FakeCastPortalOptions m_options;
    QMap<QString, Session> m_sessions;
    // The session whose Start waits for answerHeldStart(), and its request.
    QString m_heldSession;
    QString m_heldRequest;
    int m_tokens = 0;
    bool m_remoteGiven = false;
};
