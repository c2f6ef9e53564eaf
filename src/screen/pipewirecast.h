#pragma once

#include "screen/caststream.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
class PipeWireStreamReceiver;
struct CastPicture;

// Where the cast's cursor metadata puts the pointer: the monitor that shows it, and the
// pointer's device pixel in that monitor's frame.
struct CastPointer
{
    int monitor = 0;
    QPoint pixel;
};

// Receives the frames of a screen cast from PipeWire on a thread of its own and keeps only
// the newest frame of each monitor, with the pointer from the cast's cursor metadata. Each
// buffer goes back to the desktop as soon as its pixels are copied; the copy is then handed
// over by a swap, so reading a region never waits for a frame being copied.
//
// Monitors are read one at a time, each on its own device pixels: monitors of different
// scales share no grid, so no pixel of one can be read for another.
class PipeWireCast : public QObject
{
    Q_OBJECT

public:
    // Takes a duplicate of `pipeWireFd`, the connection the portal opened. Null, with `error`
    // set, when PipeWire cannot be reached through it.
    static std::unique_ptr<PipeWireCast> connect(int pipeWireFd, const QList<CastStream> &streams, QString *error);
    ~PipeWireCast() override;

    // The pointer, when it lies on a monitor's frame; of several, the one it entered last.
    std::optional<CastPointer> pointer() const;
    bool hasFrame(int monitor) const;
    // The device pixels of `rect` in `monitor`'s frame, as RegionCapture::capture(): black
    // where the frame does not reach. Null while the monitor has no frame.
    QImage capture(int monitor, const QRect &rect) const;
    // The monitor as the portal places it (logical units) and the size of its frames (device
    // pixels; the portal's size until the first frame).
    CastStream place(int monitor) const;
    QSize frameSize(int monitor) const;

Q_SIGNALS:
    // A frame with pixels arrived; every frame of every monitor, at most 30 a second each.
    void frameArrived();
    // The frames carry no cursor metadata, so the pointer can never be read.
    void cursorMissing();
    void failed(const QString &message);

private:
    // What a monitor's stream hands over to the user-interface thread.
    struct Shared
    {
        std::shared_ptr<const CastPicture> picture;
        // The size the stream's frames have, once the format is agreed.
        QSize frameSize;
        // Where the cursor metadata puts the pointer, when it lies on this monitor's frame.
        // The desktop marks the cursor valid in every stream its image overlaps, a position
        // just outside the frame included.
        std::optional<QPoint> cursor;
        // When the pointer last came onto this monitor, in the cast's order of events.
        quint64 entered = 0;
    };

    PipeWireCast();
    // On PipeWire's thread.
    void publishPicture(int monitor, std::shared_ptr<const CastPicture> picture, bool withCursor);
    void publishFrameSize(int monitor, QSize size);
    void publishCursor(int monitor, std::optional<QPoint> cursor);
    // From PipeWire's thread: runs `emitSignal` on this object's own.
    void post(std::function<void()> emitSignal);
    void postFailure(const QString &message);

    friend class PipeWireStreamReceiver;

    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    struct CoreListener;
    std::unique_ptr<CoreListener> m_coreListener;
    std::vector<std::unique_ptr<PipeWireStreamReceiver>> m_receivers;
    QList<CastStream> m_places;
    // Guards only what the streams hand over, never a copy of a frame.
    mutable std::mutex m_sharedLock;
    std::vector<Shared> m_shared;
    quint64 m_events = 0;
    bool m_cursorChecked = false;
};
