#pragma once

#include "screen/screenaccess.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

// One PickColor request of the desktop portal: listens on its request path for the
// Response signal, hands the colour to the caller once and deletes itself.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    PortalRequest(const QDBusConnection &bus, const QString &path, DesktopPicker::Picked done, QObject *parent);
    ~PortalRequest() override;

    // The portal may answer on another path than the one predicted; listen there instead.
    void follow(const QString &path);
    void finish(std::optional<QColor> color);
    // Asks the portal to close its picker, and ends the request with nothing.
    void close();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);

private:
    bool listen(const QString &path, bool on);

    QDBusConnection m_bus;
    QString m_path;
    DesktopPicker::Picked m_done;
};
