#pragma once

#include "screen/caststream.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
class PipeWireStreamReceiver;

// Receives the frames of a screen cast from PipeWire on a thread of its own and keeps only
// the newest frame of each monitor, with the pointer from the cast's cursor metadata. Each
// buffer goes back to the desktop as soon as its pixels are copied; reading the frame copies
// just the region asked for.
class PipeWireCast : public QObject
{
    Q_OBJECT

public:
    // Takes a duplicate of `pipeWireFd`, the connection the portal opened. Null, with `error`
    // set, when PipeWire cannot be reached through it.
    static std::unique_ptr<PipeWireCast> connect(int pipeWireFd, const QList<CastStream> &streams, QString *error);
    ~PipeWireCast() override;

    bool hasFrame() const;
    // The pointer's device pixel on the desktop, from the newest cursor metadata; none while
    // no monitor shows it.
    std::optional<QPoint> pointerPixel() const;
    // As RegionCapture::capture(): black where no monitor's frame is.
    QImage capture(const QRect &rect) const;
    QRect displayAt(QPoint pixel) const;

Q_SIGNALS:
    void firstFrame();
    // The frames carry no cursor metadata, so the pointer can never be read.
    void cursorMissing();
    void failed(const QString &message);

private:
    PipeWireCast();
    // On PipeWire's thread, for each newest frame with pixels.
    void frameArrived(bool withCursor);
    // From PipeWire's thread: runs `emitSignal` on this object's own.
    void post(std::function<void()> emitSignal);
    void postFailure(const QString &message);

    friend class PipeWireStreamReceiver;

    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    std::vector<std::unique_ptr<PipeWireStreamReceiver>> m_receivers;
    bool m_firstFrameSeen = false;
    bool m_cursorChecked = false;
};
