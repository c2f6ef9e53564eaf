#pragma once

#include "screen/portalprobe.h"
#include "screen/screenaccess.h"

#include <QObject>
#include <QPointer>

class PortalRequest;
class QDBusMessage;

// How long the desktop portal may take to answer.
struct PortalTimeouts
{
    // For the portal to say its version; a pick made meanwhile waits for the answer.
    int versionQueryMs = 10000;
    // For the portal to accept a PickColor call. It answers the call at once; the
    // desktop's picker answers later, whenever the user has picked.
    int pickCallMs = 5000;
};

// Desktops where no application may read the screen (Wayland): the desktop portal's
// Screenshot.PickColor lets the user pick one colour with the desktop's own picker. There
// is no live sampling and no magnifier.
//
// Nothing here waits for the portal: it may be starting on its first use, or hung. Only a
// definite answer (no portal, or one too old for PickColor) makes the backend Unavailable;
// a portal that does not answer in time is asked again at the next pick.
class PortalScreenAccess : public ScreenAccess, private DesktopPicker
{
public:
    // Starts asking the session bus, without waiting, whether a portal with PickColor
    // (Screenshot version 2 or later) is there.
    // `probe` is shared with another backend of the same portal (which owns it), else one of
    // its own is made.
    explicit PortalScreenAccess(PortalTimeouts timeouts = {}, PortalProbe *probe = nullptr);
    // Open picks end without calling their `done`.
    ~PortalScreenAccess() override;

    // None once the portal is known to be missing or too old.
    DesktopPicker *desktopPicker() override;
    bool isKnownMissing() const { return m_support == Support::Missing; }
    QString limitation() const override;
    void notifyChanges(std::function<void()> changed) override;

private:
    enum class Support { Unknown, Picks, Missing };

    // A pick whose picker never answers stays open until the next pick closes it: the user
    // may take any time to pick, and can press again when the picker does not show.
    void pickColor(QWindow *parent, Picked done) override;
    bool isAsking() const override { return m_asking; }

    void takeOffer(const PortalOffer &offer);
    void decide(Support support, const QString &missing = {});
    void setAsking(bool asking);
    void callPickColor(QWindow *parent, Picked done);
    void endOpenPick();

    PortalTimeouts m_timeouts;
    Support m_support = Support::Unknown;
    QString m_missing;
    std::function<void()> m_changed;
    bool m_asking = false;
    // The last pick ended because the portal did not answer in time.
    bool m_timedOut = false;
    // The pick that waits for the version answer.
    Picked m_waitingPick;
    QPointer<QWindow> m_waitingParent;
    QPointer<PortalRequest> m_openRequest;
    int m_requests = 0;
    // Parent of the pending calls and requests, so that none outlives this object.
    QObject m_calls;
    PortalProbe *m_probe;
};
