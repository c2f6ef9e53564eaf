#pragma once

#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QSize>

#include <spa/utils/hook.h>

#include <deque>
#include <functional>

struct pw_buffer;
struct pw_context;
struct pw_core;
struct pw_loop;
struct pw_registry;
struct pw_stream;
struct spa_buffer;
struct spa_dict;
struct spa_pod;
class QSocketNotifier;
class QTimer;

struct FakeCastSourceOptions
{
    // The buffers carry the pointer as SPA_META_Cursor.
    bool cursorMeta = true;
    // The source allocates its buffers as memfds; otherwise PipeWire allocates them.
    bool ownMemFd = true;
    // No frame comes when a consumer is linked, only when sendFrame() is called.
    bool holdsFirstFrame = false;
    // An update whose next buffer the consumer still holds is dropped, as mutter drops it;
    // otherwise the source looks for a free one.
    bool dropsWhenBusy = false;
    // The monitor: the first, or the scaled one (see fakecastmonitor.h).
    bool scaled = false;
    // Frames in RGBA, each row padded and the frame past an offset into its buffer, as a
    // compositor may lay out a frame it renders into a larger texture.
    bool paddedRgba = false;
    // The stream never starts: the desktop ends the stream of each consumer linked to it.
    bool endsConsumersStream = false;
};

// The fake portal's monitor as a PipeWire video source (see fakecastmonitor.h): a driver
// stream of BGRx (or padded RGBA) frames that sends a frame only when asked, as a compositor does when
// something changed, and the pointer's moves as buffers without pixels. PipeWire's loop
// runs in the Qt event loop; every callback comes on the main thread.
class FakeCastSource : public QObject
{
    Q_OBJECT

public:
    explicit FakeCastSource(const FakeCastSourceOptions &options);
    ~FakeCastSource() override;

    // Connected to the PipeWire daemon of $PIPEWIRE_RUNTIME_DIR.
    bool isConnected() const { return m_core != nullptr; }
    // Creates the monitor's stream; `ready` gets its node once PipeWire has given it one.
    void open(std::function<void(quint32 node)> ready);
    void close();

    // The pointer's pixel in the frame; a buffer without pixels tells the consumer.
    void movePointer(QPoint pixel);
    // The pointer went to another monitor: the cursor metadata says this one does not show it.
    void hidePointer();
    // A new frame, the next in fakecast::pixel's numbering.
    void sendFrame();
    // A buffer of wrong pixels marked SPA_CHUNK_FLAG_CORRUPTED: only its cursor counts.
    void sendCorrupted();
    // A new frame whose chunk reaches a pixel past the end of its buffer: none of it counts.
    // Only with paddedRgba, whose buffers have room for it beyond their end.
    void sendOverrun();

Q_SIGNALS:
    // What happened, as a line for the test to read.
    void happened(const QString &line);

private:
    enum class Content { Frame, PointerOnly, Corrupted, Overrun };

    void stateChanged(int state, const char *error);
    void formatChanged(const spa_pod *format);
    void addBuffer(pw_buffer *buffer);
    void removeBuffer(pw_buffer *buffer);
    void send(Content content);
    // Sends a filled buffer in a graph cycle of its own, once the cycle before has ended.
    void deliver(pw_buffer *buffer);
    void cycleEnded();
    // Once the stream stops: the buffers still waiting for a cycle are not sent.
    void forgetHeld();
    // The line that reports sending `content`.
    QString describe(Content content) const;
    QSize frameSize() const;
    // Where a frame lies in its buffer, and how much the buffer says it holds.
    int frameOffset() const;
    int stride() const;
    int bufferBytes() const;
    void fillFrame(uchar *frame, const std::function<QRgb(int x, int y)> &colourAt) const;
    void writeCursor(spa_buffer *buffer) const;
    void watchLinks();
    void linkAdded(const spa_dict *props);

    FakeCastSourceOptions m_options;
    pw_loop *m_loop = nullptr;
    QSocketNotifier *m_loopNotifier = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    pw_stream *m_stream = nullptr;
    spa_hook m_listener{};
    pw_registry *m_registry = nullptr;
    spa_hook m_registryListener{};
    std::function<void(quint32 node)> m_ready;
    bool m_streaming = false;
    bool m_cycleRunning = false;
    QTimer *m_cycleWatch = nullptr;
    std::deque<pw_buffer *> m_held;
    int m_frames = 0;
    QPoint m_pointer;
    bool m_pointerShown = true;
    quint64 m_sequence = 0;
};
