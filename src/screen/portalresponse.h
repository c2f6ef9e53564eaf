#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>

// Listens for the Response signal of one request of the desktop portal and hands it over
// once. Listening starts before the call, on the path the request is predicted to get.
class PortalResponse : public QObject
{
    Q_OBJECT

public:
    // `response` is 0 on success, 1 when the user cancelled, 2 when it ended otherwise.
    using Answered = std::function<void(uint response, const QVariantMap &results)>;

    PortalResponse(const QDBusConnection &bus, const QString &path, Answered answered, QObject *parent);
    ~PortalResponse() override;

    QString path() const { return m_path; }
    // The portal may answer on another path than the one predicted; listen there instead.
    void follow(const QString &path);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);

private:
    bool listen(bool on);

    QDBusConnection m_bus;
    QString m_path;
    Answered m_answered;
};
