/*
 * Subscribes to a request's Response signal on the session bus and passes the first one to a
 * callback.
 */
#include "screen/portalresponse.h"

#include "screen/portalnames.h"

PortalResponse::PortalResponse(const QDBusConnection &bus, const QString &path, Answered answered, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_path(path)
    , m_answered(std::move(answered))
{
    listen(true);
}

PortalResponse::~PortalResponse()
{
    listen(false);
}

bool PortalResponse::listen(bool on)
{
    // Disconnecting takes effect only with the same path and slot text as connecting, so both
    // branches must stay alike.
    const QString signal = QStringLiteral("Response");
    if (on)
        return m_bus.connect(portal::service, m_path, portal::requestInterface, signal, this,
                             SLOT(onResponse(uint,QVariantMap)));
    return m_bus.disconnect(portal::service, m_path, portal::requestInterface, signal, this,
                            SLOT(onResponse(uint,QVariantMap)));
}

void PortalResponse::follow(const QString &path)
{
    if (path == m_path)
        return;
    // Must come before m_path changes, since listen() uses it to find the old subscription.
    listen(false);
    m_path = path;
    listen(true);
}

void PortalResponse::onResponse(uint response, const QVariantMap &results)
{
    if (!m_answered)
        return;
    // Emptied before the call, so that a second signal finds nothing to call.
    const Answered answered = std::move(m_answered);
    m_answered = nullptr;
    answered(response, results);
}
