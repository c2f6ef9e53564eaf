/*
 * Picks one colour through the desktop portal without blocking on it. The probe's answer goes
 * through takeOffer() to decide(), which settles whether picking is possible; a pick pressed
 * before that is parked in m_waitingPick and is resumed or ended there. Once picking is known to
 * work, callPickColor() opens a request, sends PickColor, and leaves the request to hand the
 * colour to the caller. One pick is open at a time, so pickColor() first ends the previous one.
 */
#include "screen/portalpick.h"

#include "screen/portalnames.h"
#include "screen/portalrequest.h"
#include "screen/screenlog.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QWindow>

namespace {

// A message that is not an error gives the type NoError, so an ordinary reply counts as no
// timeout.
bool isTimeout(const QDBusMessage &answer)
{
    const QDBusError::ErrorType error = QDBusError(answer).type();
    return error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut;
}

} // namespace

PortalScreenAccess::PortalScreenAccess(PortalTimeouts timeouts, PortalProbe *probe)
    : m_timeouts(timeouts)
    , m_probe(probe ? probe : new PortalProbe(timeouts.versionQueryMs, &m_calls))
{
    // m_calls is the connection's context, so a shared probe that outlives this object no longer
    // calls into it. It is declared before m_probe and therefore already exists when it becomes
    // the parent of an own probe.
    QObject::connect(m_probe, &PortalProbe::answered, &m_calls, [this](const PortalOffer &offer) { takeOffer(offer); });
    m_probe->ask();
}

PortalScreenAccess::~PortalScreenAccess() = default;

DesktopPicker *PortalScreenAccess::desktopPicker()
{
    // Unknown still offers the picker, because a pick made in that state is what asks the portal
    // again.
    return m_support == Support::Missing ? nullptr : this;
}

QString PortalScreenAccess::limitation() const
{
    if (m_support == Support::Missing)
        return QStringLiteral("Захват цвета недоступен: рабочий стол не даёт программам читать экран, а %1")
            .arg(m_missing);
    if (m_asking)
        return QStringLiteral("Захват цвета (пипетка): ждём ответа портала рабочего стола");
    if (m_timedOut)
        return QStringLiteral("Захват цвета (пипетка): портал рабочего стола не ответил вовремя; "
                              "нажмите, чтобы спросить его снова");
    return QStringLiteral("Захват цвета (пипетка): выбор одной точки средствами рабочего стола; "
                          "увеличение здесь недоступно");
}

void PortalScreenAccess::notifyChanges(std::function<void()> changed)
{
    m_changed = std::move(changed);
}

void PortalScreenAccess::takeOffer(const PortalOffer &offer)
{
    switch (offer.reach) {
    case PortalOffer::Reach::TimedOut:
        qCDebug(lcScreen) << "portal: no answer to the version query in time";
        // A timeout is reported to the user when a pick was waiting for this answer; a silent
        // first probe leaves the tooltip as it was.
        m_timedOut = m_waitingPick != nullptr;
        // Nothing is known yet: the next pick asks again.
        decide(Support::Unknown);
        return;
    case PortalOffer::Reach::Missing: decide(Support::Missing, offer.missing); return;
    case PortalOffer::Reach::Answered: break;
    }
    if (offer.screenshotVersion < 2) {
        qCDebug(lcScreen) << "portal: the Screenshot portal is version" << offer.screenshotVersion
                          << "and cannot pick a colour";
        decide(Support::Missing, QStringLiteral("портал рабочего стола не умеет выбирать цвет"));
        return;
    }
    decide(Support::Picks);
}

void PortalScreenAccess::decide(Support support, const QString &missing)
{
    const bool changed = support != m_support;
    m_support = support;
    m_missing = missing;
    if (m_waitingPick) {
        // Moved out and cleared before it is called, because the callback may start another pick
        // and fill m_waitingPick again.
        Picked waiting = std::move(m_waitingPick);
        m_waitingPick = nullptr;
        if (support == Support::Picks) {
            // Asking stays on here: the portal has yet to accept the PickColor call.
            callPickColor(m_waitingParent, std::move(waiting));
        } else {
            setAsking(false);
            waiting(std::nullopt);
        }
    }
    if (changed && m_changed)
        m_changed();
}

void PortalScreenAccess::setAsking(bool asking)
{
    if (asking == m_asking)
        return;
    m_asking = asking;
    // A new pick forgets the previous timeout, before the listener below reads limitation().
    if (asking)
        m_timedOut = false;
    if (m_changed)
        m_changed();
}

void PortalScreenAccess::pickColor(QWindow *parent, Picked done)
{
    endOpenPick();
    switch (m_support) {
    case Support::Missing: done(std::nullopt); return;
    case Support::Picks:
        setAsking(true);
        callPickColor(parent, std::move(done));
        return;
    case Support::Unknown:
        setAsking(true);
        m_waitingPick = std::move(done);
        m_waitingParent = parent;
        // Does nothing while a probe is under way; that probe's answer then serves this pick too.
        m_probe->ask();
        return;
    }
}

void PortalScreenAccess::endOpenPick()
{
    if (m_waitingPick) {
        const Picked waiting = std::move(m_waitingPick);
        m_waitingPick = nullptr;
        waiting(std::nullopt);
    }
    // close() ends the request at once, while m_openRequest still points to it, so its ended()
    // turns asking off.
    if (m_openRequest)
        m_openRequest->close();
}

void PortalScreenAccess::callPickColor(QWindow *parent, Picked done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The counter gives each request a path of its own. For the bus name ":1.42" the first token,
    // "pigmora1", yields "/org/freedesktop/portal/desktop/request/1_42/pigmora1".
    const QString token = QStringLiteral("pigmora%1").arg(++m_requests);
    // Listen before calling, so that a quick answer is not lost.
    auto *request = new PortalRequest(bus, portal::requestPath(bus, token), std::move(done), &m_calls);
    m_openRequest = request;
    // The answer may reach us before the call's reply, which then never comes: the reply's
    // watcher goes with the request.
    QObject::connect(request, &PortalRequest::ended, &m_calls, [this, request] {
        if (request == m_openRequest)
            setAsking(false);
    });

    QDBusMessage call = QDBusMessage::createMethodCall(portal::service, portal::path, portal::screenshotInterface,
                                                       QStringLiteral("PickColor"));
    call << portal::parentWindowId(parent) << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, m_timeouts.pickCallMs), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request, [this, request](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        w->deleteLater();
        // A request closed meanwhile has left the asking to a newer one.
        if (request == m_openRequest) {
            // Set before setAsking(), which announces the change: a listener that reads
            // limitation() then must already find the timeout.
            m_timedOut = reply.isError() && isTimeout(reply.reply());
            setAsking(false);
        }
        if (reply.isError()) {
            qCDebug(lcScreen) << "portal: PickColor failed:" << reply.error().message();
            request->finish(std::nullopt);
        } else {
            request->follow(reply.value().path());
        }
    });
}
