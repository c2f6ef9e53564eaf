#pragma once

#include "screen/portalpick.h"
#include "screen/screenaccess.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>

class PipeWireCast;
class QDBusMessage;
class ScreenCastSession;
struct CastGrant;

// Desktops that let no application read the screen but share it on request (GNOME, KDE):
// while a sampling session runs, the desktop casts every monitor through its portal and
// PipeWire, with the pointer as metadata. The user consents once; the grant's restore token
// lets later casts start without asking.
//
// Where the portal cannot cast with the pointer, or the user declined, or the desktop will
// not remember the consent, or its frames carry no pointer, only the desktop's own
// one-colour picker is left, and limitation() says why.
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
    QImage capture(const QRect &rect) override;
    QRect displayAt(QPoint pixel) const override;
    std::optional<PointerReading> readPointer() override;
    PointerReading readingAt(QPointF logicalPosition) override;
    void startFrames(QWindow *dialogParent, Lost lost) override;
    void stopFrames() override;
    void whenFrame(int timeoutMs, std::function<void()> done) override;

    enum class Support { Unknown, Casts, PickOnly };

    bool casts() const { return m_support != Support::PickOnly; }
    void querySupport();
    void takeSupportAnswer(const QDBusMessage &answer);
    void pickOnly(const QString &why);
    void openSession();
    void granted(const CastGrant &grant);
    void lose(Loss::Reason reason, const QString &message = {});
    void dropSession();
    void frameArrived();

    PortalScreenAccess m_picker;
    Support m_support = Support::Unknown;
    QString m_pickOnlyReason;
    std::function<void()> m_changed;
    // Between startFrames() and stopFrames().
    bool m_wanted = false;
    bool m_waitingForSupport = false;
    Lost m_lost;
    QPointer<QWindow> m_dialogParent;
    // A session outlives stopFrames() while its consent dialog is open, so that the answer
    // and its token are not lost.
    QPointer<ScreenCastSession> m_session;
    bool m_granted = false;
    bool m_tokenMissing = false;
    std::unique_ptr<PipeWireCast> m_frames;
    std::function<void()> m_frameWaiter;
    int m_frameWaits = 0;
    // Parent of the pending calls, timers and sessions, so that none outlives this object.
    QObject m_context;
};
