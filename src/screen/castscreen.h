#pragma once

#include "screen/portalpick.h"
#include "screen/screenaccess.h"

#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>

class PipeWireCast;
class ScreenCastSession;
struct CastGrant;

// Desktops that let no application read the screen but share it on request (GNOME, KDE):
// while a sampling session runs, the desktop casts every monitor through its portal and
// PipeWire, with the pointer as metadata. The user consents once; the grant's restore token
// lets later casts start without asking.
//
// Device pixels are those of the monitor under the pointer, counted from that monitor's
// place on the desktop; the coordinate readout is in the desktop's logical units.
//
// Where the portal cannot cast with the pointer, or the user declined, or the desktop will
// not remember the consent, or its frames carry no pointer, only the desktop's own
// one-colour picker is left, and limitation() says why. A cast that fails, or a portal that
// goes away, ends the session it served with a message; the next one asks afresh.
class CastScreenAccess : public ScreenAccess, private RegionCapture, private PointerFollower, private OnDemandFrames
{
public:
    CastScreenAccess();
    ~CastScreenAccess() override;

    RegionCapture *regionCapture() override;
    PointerFollower *pointerFollower() override;
    OnDemandFrames *onDemandFrames() override;
    // The one-colour picker stays available for `pigmora --pick`, which keeps the desktop's own.
    DesktopPicker *desktopPicker() override { return m_picker.desktopPicker(); }
    QString limitation() const override;
    void notifyChanges(std::function<void()> changed) override;

private:
    enum class State {
        Probing, // the portal is asked what it can do
        Idle, // casts can start; none runs
        Asking, // the portal's conversation runs, its consent dialog perhaps open
        Casting, // PipeWire delivers the monitors' frames
        PickOnly // only the desktop's picker is left, for the rest of the run
    };

    QImage capture(const QRect &rect) override;
    QRect displayAt(QPoint pixel) const override;
    std::optional<PointerReading> readPointer() override;
    PointerReading readingAt(QPointF logicalPosition) override;
    void startFrames(QWindow *dialogParent, Lost lost) override;
    void stopFrames() override;
    void whenFrame(int timeoutMs, std::function<void()> done) override;

    // The one place the state changes: leaves what the old state held and starts what the
    // new one needs.
    void enter(State next);
    void takeOffer(const PortalOffer &offer);
    void pickOnly(const QString &why);
    void beginCast();
    void ask(const QString &token);
    void granted(const CastGrant &grant);
    void lose(Loss::Reason reason, const QString &message = {});
    void loseLater(Loss::Reason reason);
    // The session in use ended or failed: back to Idle, and the sampling session hears why.
    void fail(const QString &message);
    void frameArrived();
    QRect monitorArea(int monitor) const;

    // One probe of the portal for the cast and the picker.
    PortalProbe m_probe;
    PortalScreenAccess m_picker;
    State m_state = State::Probing;
    QString m_pickOnlyReason;
    std::function<void()> m_changed;
    // Between startFrames() and stopFrames().
    bool m_wanted = false;
    Lost m_lost;
    QPointer<QWindow> m_dialogParent;
    // In Asking and Casting. It outlives stopFrames() while its consent dialog is open, so
    // that the answer and its token are not lost.
    QPointer<ScreenCastSession> m_session;
    // The grant in use came without a restore token: the next session would ask again.
    bool m_consentForgotten = false;
    // In Casting.
    QPointer<PipeWireCast> m_frames;
    // The monitor of the last pointer reading, which captures read.
    int m_pointerMonitor = 0;
    std::function<void()> m_frameWaiter;
    int m_frameWaits = 0;
    QDBusServiceWatcher m_portalWatch;
    // Parent of the pending calls and timers, so that none outlives this object.
    QObject m_context;
};
