#pragma once

#include "screen/screenaccess.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

class PortalResponse;

// One PickColor request of the desktop portal: waits for its answer, hands the colour to
// the caller once and deletes itself.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    PortalRequest(const QDBusConnection &bus, const QString &path, DesktopPicker::Picked done, QObject *parent);

    // The portal may answer on another path than the one predicted; listen there instead.
    void follow(const QString &path);
    void finish(std::optional<QColor> color);
    // Asks the portal to close its picker, and ends the request with nothing.
    void close();

Q_SIGNALS:
    // Just before the caller gets its answer, however the request ends.
    void ended();

private:
    void answered(uint response, const QVariantMap &results);

    QDBusConnection m_bus;
    PortalResponse *m_response;
    DesktopPicker::Picked m_done;
};
