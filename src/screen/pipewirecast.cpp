/*
 * Receives the monitors' streams over PipeWire and hands the newest picture and the pointer to
 * readers on other threads. connect() starts the thread loop and, holding its lock, opens the core
 * and one receiver per stream. A receiver offers its formats, answers the agreed one with its
 * buffer and metadata wishes, then drains buffers in process(). Results go through the publish
 * functions into m_shared under m_sharedLock, and signals are queued to the object's own thread.
 * The two locks differ: the loop's guards PipeWire objects and receivers, m_sharedLock only what
 * is handed over.
 */
#include "screen/pipewirecast.h"

#include "screen/castframe.h"
#include "screen/pipewirelibrary.h"
#include "screen/screenlog.h"

#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/video/format-utils.h>

#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// What a cursor metadata block of a bitmap of `side`×`side` takes. mutter fills the cursor
// only when the size range offered holds its own cursor image (384×384 seen), so the range
// is wide.
constexpr int cursorMetaSize(int side)
{
    // Four bytes a pixel follow the two headers, so a side of 64 adds 16384 bytes to them.
    return int(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + side * side * 4;
}

// A sampling tick reads 25 times a second; a faster cast would only cost the compositor.
constexpr int highestFrameRate = 30;

// Only called once connect() has found the library.
const PipeWireLibrary &pw()
{
    return *pipeWireLibrary();
}

// Scoped lock of the thread loop: the receivers' state is only touched under it.
class LoopLock
{
public:
    explicit LoopLock(pw_thread_loop *loop) : m_loop(loop) { pw().threadLoopLock(m_loop); }
    ~LoopLock() { pw().threadLoopUnlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pw_thread_loop *m_loop;
};

// A buffer may bring metadata alone, such as a pointer move, with an empty chunk. Its cursor
// counts, but it must not replace the last picture. The block count is checked first because
// datas[0] does not exist when it is zero.
bool carriesPixels(const spa_buffer *buffer)
{
    if (buffer->n_datas == 0)
        return false;
    const spa_data &data = buffer->datas[0];
    return data.data && data.chunk->size > 0 && !(data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
}

} // namespace

// One monitor's stream. Every member is touched only on PipeWire's thread, or with the loop
// locked: PipeWire calls the handlers on its thread with the lock held.
class PipeWireStreamReceiver
{
public:
    PipeWireStreamReceiver(PipeWireCast &owner, int monitor, const CastStream &stream)
        : m_owner(owner)
        , m_monitor(monitor)
        , m_place(stream)
    { }

    // Must run with the loop locked, and before the core is disconnected, since the stream was
    // made on that core.
    ~PipeWireStreamReceiver()
    {
        if (m_stream)
            pw().streamDestroy(m_stream);
    }

    bool connect(pw_core *core)
    {
        // The stream takes ownership of the properties, so nothing here frees them, even when no
        // stream comes back.
        m_stream = pw().streamNew(core, "pigmora-eyedropper",
                                  pw().propertiesNew(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                     PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!m_stream)
            return false;
        // PipeWire keeps the pointer to this table, so it is static and shared by the receivers.
        // The lambdas capture nothing, as C callbacks require; the receiver comes back as `self`,
        // the last argument of streamAddListener().
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = [](void *self, pw_stream_state, pw_stream_state state, const char *error) {
                static_cast<PipeWireStreamReceiver *>(self)->stateChanged(state, error);
            };
            e.param_changed = [](void *self, uint32_t id, const spa_pod *param) {
                static_cast<PipeWireStreamReceiver *>(self)->paramChanged(id, param);
            };
            e.process = [](void *self) {
                static_cast<PipeWireStreamReceiver *>(self)->process();
            };
            return e;
        }();
        pw().streamAddListener(m_stream, &m_listener, &events, this);

        // The finished format lies inside this stack buffer, so it must not be used after
        // connect() returns.
        uint8_t storage[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
        // A place without a size would give 0, below the smallest size offered; the default of a
        // range has to lie within it.
        spa_rectangle size =
            SPA_RECTANGLE(uint32_t(std::max(m_place.size.width(), 1)), uint32_t(std::max(m_place.size.height(), 1)));
        spa_rectangle smallest = SPA_RECTANGLE(1, 1);
        spa_rectangle largest = SPA_RECTANGLE(16384, 16384);
        spa_fraction anyRate = SPA_FRACTION(0, 1);
        spa_fraction fastest = SPA_FRACTION(highestFrameRate, 1);
        // The first value of a choice is its default, so BGRx stands twice and the 5 counts that
        // default plus four alternatives. The rate 0/1 asks for a variable rate, with frames sent
        // as they change, and maxFramerate sets the ceiling.
        const spa_pod *format = static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format,
            SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                                   SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
            SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&anyRate, &anyRate, &fastest),
            SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&fastest, &anyRate, &fastest)));
        // MAP_BUFFERS makes PipeWire map the memory, which is why process() can read datas[0].data
        // directly. PW_STREAM_FLAG_RT_PROCESS is left out on purpose of the threading rule above:
        // with it process() would run on a realtime data thread, outside the loop lock that guards
        // this state.
        return pw().streamConnect(m_stream, PW_DIRECTION_INPUT, m_place.node,
                                  pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), &format, 1)
            >= 0;
    }

private:
    void stateChanged(pw_stream_state state, const char *error)
    {
        qCDebug(lcScreen) << "cast: stream of node" << m_place.node << "is" << pw().streamStateAsString(state);
        // An unconnected state counts as an end only after the stream has been streaming; before
        // that it is no more than a stage of setting up. The flag is set last and never cleared.
        if (state == PW_STREAM_STATE_ERROR)
            m_owner.postFailure(
                QStringLiteral("показ экрана прервался: %1").arg(QString::fromUtf8(error ? error : "")));
        else if (state == PW_STREAM_STATE_UNCONNECTED && m_streaming)
            m_owner.postFailure(QStringLiteral("рабочий стол прекратил показ экрана"));
        if (state == PW_STREAM_STATE_STREAMING)
            m_streaming = true;
    }

    void paramChanged(uint32_t id, const spa_pod *param)
    {
        // A null param means the format was withdrawn. The last size and order then stay as they
        // are until a new format comes.
        if (id != SPA_PARAM_Format || !param)
            return;
        spa_video_info_raw info{};
        uint32_t mediaType = 0;
        uint32_t mediaSubtype = 0;
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
            || mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0)
            return;
        // The fourth byte is ignored, so the variants with alpha share an order with those
        // without.
        const bool rgb = info.format == SPA_VIDEO_FORMAT_RGBx || info.format == SPA_VIDEO_FORMAT_RGBA;
        m_order = rgb ? CastPixelOrder::Rgbx : CastPixelOrder::Bgrx;
        m_frameSize = QSize(int(info.size.width), int(info.size.height));
        m_owner.publishFrameSize(m_monitor, m_frameSize);
        qCDebug(lcScreen) << "cast: node" << m_place.node << "sends" << m_frameSize << (rgb ? "RGBx" : "BGRx");

        uint8_t storage[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
        // One block, because only datas[0] is read, and memory types the processor can map,
        // because copyPixels() uses memcpy; DMA buffers are not accepted. Without the cursor entry
        // the buffers would carry no pointer at all. The entries point into `storage`, and their
        // number must match the count passed to streamUpdateParams().
        const spa_pod *params[] = {
            static_cast<const spa_pod *>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
                SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_dataType,
                SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
            static_cast<const spa_pod *>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
                SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
            static_cast<const spa_pod *>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
                SPA_PARAM_META_size,
                SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64), cursorMetaSize(1), cursorMetaSize(1024)))),
        };
        pw().streamUpdateParams(m_stream, params, 3);
    }

    // Takes every buffer waiting and gives each back at once: mutter drops the update meant
    // for a buffer a consumer still holds, the pointer's moves among them. The cursor is read
    // from all; the newest pixels are copied.
    void process()
    {
        // With three buffers waiting, the first and third carrying pixels and the second only a
        // cursor, the second goes back at once, the first when the third turns up, and the third
        // is copied. Cursors are read in arrival order, so the latest position stands.
        pw_buffer *newest = nullptr;
        while (pw_buffer *buffer = pw().streamDequeueBuffer(m_stream)) {
            readCursor(buffer->buffer);
            if (!carriesPixels(buffer->buffer)) {
                pw().streamQueueBuffer(m_stream, buffer);
                continue;
            }
            if (newest)
                pw().streamQueueBuffer(m_stream, newest);
            newest = buffer;
        }
        if (!newest)
            return;
        // The copy and the metadata check come before the buffer is queued again: from then on the
        // desktop may write the next frame into it. A failed copy publishes nothing and the
        // previous picture stays.
        std::shared_ptr<const CastPicture> picture = copyPixels(newest->buffer->datas[0]);
        const bool withCursor = spa_buffer_find_meta(newest->buffer, SPA_META_Cursor) != nullptr;
        pw().streamQueueBuffer(m_stream, newest);
        if (picture)
            m_owner.publishPicture(m_monitor, std::move(picture), withCursor);
    }

    // Copies into the picture handed over the time before last, unless a reader still holds it.
    std::shared_ptr<const CastPicture> copyPixels(const spa_data &data)
    {
        // Rows may be padded, and a stride of 0 is read as tightly packed. The last row needs no
        // padding: 1920×1080 with a stride of 8192 needs 8192 × 1079 + 7680 = 8846848 bytes from
        // the offset. A negative stride is below rowBytes and is refused.
        const qsizetype rowBytes = qsizetype(m_frameSize.width()) * 4;
        const qsizetype stride = data.chunk->stride ? data.chunk->stride : rowBytes;
        const qsizetype needed = stride * (m_frameSize.height() - 1) + rowBytes;
        if (m_frameSize.isEmpty() || stride < rowBytes || data.chunk->offset + needed > data.maxsize)
            return nullptr;
        // By now m_shared holds a later picture than the spare, so no new reader can get hold of
        // this one; a count of 1 means the old ones are done too.
        if (!m_spare || m_spare.use_count() > 1)
            m_spare = std::make_shared<CastPicture>();
        CastPicture &picture = *m_spare;
        picture.size = m_frameSize;
        picture.order = m_order;
        picture.pixels.resize(size_t(rowBytes * m_frameSize.height()));
        const auto *source = static_cast<const uchar *>(data.data) + data.chunk->offset;
        for (int row = 0; row < m_frameSize.height(); ++row)
            std::memcpy(picture.pixels.data() + row * rowBytes, source + row * stride, size_t(rowBytes));
        // The picture just filled goes out, the one handed over before it becomes the spare. While
        // readers keep up, two pictures, A and B, simply alternate and nothing is allocated after
        // the second frame, unless the size grows.
        std::shared_ptr<const CastPicture> copied = std::move(m_spare);
        m_spare = std::const_pointer_cast<CastPicture>(m_handedOver);
        m_handedOver = copied;
        return copied;
    }

    void readCursor(spa_buffer *buffer)
    {
        const auto *cursor = static_cast<const spa_meta_cursor *>(
            spa_buffer_find_meta_data(buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        // Missing metadata says nothing about the pointer and leaves the last position standing,
        // whereas an invalid cursor clears it.
        if (!cursor)
            return;
        // An invalid cursor is one this monitor does not show.
        if (spa_meta_cursor_is_valid(cursor))
            m_owner.publishCursor(m_monitor, QPoint(cursor->position.x, cursor->position.y));
        else
            m_owner.publishCursor(m_monitor, std::nullopt);
    }

    PipeWireCast &m_owner;
    // Index into the owner's m_shared and m_places.
    const int m_monitor;
    const CastStream m_place;
    pw_stream *m_stream = nullptr;
    spa_hook m_listener{};
    // The picture published last, remembered so that it can become the spare once the next one has
    // replaced it.
    std::shared_ptr<const CastPicture> m_handedOver;
    std::shared_ptr<CastPicture> m_spare;
    QSize m_frameSize;
    CastPixelOrder m_order = CastPixelOrder::Bgrx;
    bool m_streaming = false;
};

// PipeWire's own connection: its errors, a daemon gone among them, end the cast even before
// any stream has started.
struct PipeWireCast::CoreListener
{
    spa_hook hook{};
};

PipeWireCast::PipeWireCast() = default;

std::unique_ptr<PipeWireCast> PipeWireCast::connect(int pipeWireFd, const QList<CastStream> &streams, QString *error)
{
    if (!pipeWireLibrary()) {
        *error = QStringLiteral("библиотека PipeWire не установлена");
        return nullptr;
    }
    // Each early return below leaves a half-built cast to the destructor, which copes with members
    // still null.
    std::unique_ptr<PipeWireCast> cast(new PipeWireCast);
    cast->m_loop = pw().threadLoopNew("pigmora-cast", nullptr);
    if (cast->m_loop)
        cast->m_context = pw().contextNew(pw().threadLoopGetLoop(cast->m_loop), nullptr, 0);
    if (!cast->m_context || pw().threadLoopStart(cast->m_loop) < 0) {
        *error = QStringLiteral("PipeWire не запустился");
        return nullptr;
    }
    // Sized before a receiver exists and not resized afterwards, so the handlers can index it from
    // PipeWire's thread.
    cast->m_places = streams;
    cast->m_shared.resize(size_t(streams.size()));
    // Declared after `cast`, so an early return unlocks the loop before the destructor runs; that
    // one stops the thread, which must not happen with the lock held.
    const LoopLock lock(cast->m_loop);
    // The core takes over the descriptor it is given and closes it, so it gets a duplicate and the
    // caller's stays open. The duplicate is numbered 3 or higher, clear of the standard streams.
    const int connection = fcntl(pipeWireFd, F_DUPFD_CLOEXEC, 3);
    cast->m_core = connection < 0 ? nullptr : pw().contextConnectFd(cast->m_context, connection, nullptr, 0);
    if (!cast->m_core) {
        *error = QStringLiteral("PipeWire недоступен через соединение портала");
        return nullptr;
    }
    static const pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = [](void *self, uint32_t id, int, int result, const char *message) {
            qCDebug(lcScreen) << "cast: PipeWire error on" << id << result << message;
            // An unknown resource is one the daemon removed while our message to it was on its
            // way, such as the node of a stream the desktop ended: that stream's state tells.
            if (id == PW_ID_CORE && result != -ENOENT)
                static_cast<PipeWireCast *>(self)->postFailure(
                    result == -EPIPE ? QStringLiteral("PipeWire прекратил показ экрана")
                                     : QStringLiteral("показ экрана прервался: %1").arg(QString::fromUtf8(message)));
        };
        return e;
    }();
    cast->m_coreListener = std::make_unique<CoreListener>();
    pw_core_add_listener(cast->m_core, &cast->m_coreListener->hook, &coreEvents, cast.get());
    for (int monitor = 0; monitor < streams.size(); ++monitor) {
        cast->m_receivers.push_back(std::make_unique<PipeWireStreamReceiver>(*cast, monitor, streams.at(monitor)));
        if (!cast->m_receivers.back()->connect(cast->m_core)) {
            *error = QStringLiteral("поток показа экрана %1 не подключился").arg(streams.at(monitor).node);
            return nullptr;
        }
    }
    return cast;
}

// The order matters: streams go before their core, and the hook is removed before the disconnect
// so that no error handler is called for it. The loop is stopped after the lock is released, since
// its thread needs the lock to finish. With that thread gone, the context and the loop can be
// destroyed without locking.
PipeWireCast::~PipeWireCast()
{
    if (!m_loop)
        return;
    {
        const LoopLock lock(m_loop);
        m_receivers.clear();
        if (m_coreListener)
            spa_hook_remove(&m_coreListener->hook);
        if (m_core)
            pw().coreDisconnect(m_core);
    }
    pw().threadLoopStop(m_loop);
    if (m_context)
        pw().contextDestroy(m_context);
    pw().threadLoopDestroy(m_loop);
}

std::optional<CastPointer> PipeWireCast::pointer() const
{
    const std::lock_guard lock(m_sharedLock);
    std::optional<CastPointer> pointer;
    quint64 entered = 0;
    for (size_t monitor = 0; monitor < m_shared.size(); ++monitor) {
        const Shared &shared = m_shared[monitor];
        // Two monitors can both hold a cursor for a moment while it crosses between them. If one
        // was entered at event 5 and the other at 7, the second wins. Real entries start at 1.
        if (shared.cursor && (!pointer || shared.entered > entered)) {
            pointer = CastPointer{int(monitor), *shared.cursor};
            entered = shared.entered;
        }
    }
    return pointer;
}

bool PipeWireCast::hasFrame(int monitor) const
{
    const std::lock_guard lock(m_sharedLock);
    return m_shared.at(size_t(monitor)).picture != nullptr;
}

QImage PipeWireCast::capture(int monitor, const QRect &rect) const
{
    // Only the reference is taken under the lock; the pixels are copied outside it. Holding the
    // reference raises the use count, which keeps copyPixels() from overwriting the picture
    // meanwhile.
    std::shared_ptr<const CastPicture> picture;
    {
        const std::lock_guard lock(m_sharedLock);
        picture = m_shared.at(size_t(monitor)).picture;
    }
    if (!picture)
        return {};
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    copyFrameRegion(picture->frameAt(QPoint()), rect, image);
    return image;
}

CastStream PipeWireCast::place(int monitor) const
{
    // The places are set in connect() and not changed after it, so no lock is needed.
    return m_places.at(monitor);
}

QSize PipeWireCast::frameSize(int monitor) const
{
    const std::lock_guard lock(m_sharedLock);
    const QSize size = m_shared.at(size_t(monitor)).frameSize;
    return size.isEmpty() ? m_places.at(monitor).size : size;
}

// Called on PipeWire's thread; the signals are emitted on this object's own.
void PipeWireCast::publishPicture(int monitor, std::shared_ptr<const CastPicture> picture, bool withCursor)
{
    {
        const std::lock_guard lock(m_sharedLock);
        m_shared[size_t(monitor)].picture = std::move(picture);
    }
    // The first picture of the whole cast, from whichever monitor, decides whether cursorMissing()
    // is sent. The flag needs no lock because only PipeWire's thread touches it.
    if (!m_cursorChecked) {
        m_cursorChecked = true;
        if (!withCursor)
            post([this] { Q_EMIT cursorMissing(); });
    }
    post([this] { Q_EMIT frameArrived(); });
}

void PipeWireCast::publishFrameSize(int monitor, QSize size)
{
    const std::lock_guard lock(m_sharedLock);
    m_shared[size_t(monitor)].frameSize = size;
}

void PipeWireCast::publishCursor(int monitor, std::optional<QPoint> cursor)
{
    const std::lock_guard lock(m_sharedLock);
    Shared &shared = m_shared[size_t(monitor)];
    // In a frame 1920 wide, x = 1919 is the last position kept and 1920 is dropped. Until the
    // format is known the size is empty and contains no point, so a cursor is dropped then too.
    if (cursor && !QRect(QPoint(), shared.frameSize).contains(*cursor))
        cursor.reset();
    // Only the step from no cursor to a cursor counts as entering; moves within the monitor keep
    // the old number. m_events is shared by the monitors, which makes their numbers comparable.
    if (cursor && !shared.cursor)
        shared.entered = ++m_events;
    shared.cursor = cursor;
}

void PipeWireCast::post(std::function<void()> emitSignal)
{
    // Qt discards calls still queued for an object when it is destroyed, so the posted lambdas can
    // capture `this`.
    QMetaObject::invokeMethod(this, std::move(emitSignal), Qt::QueuedConnection);
}

void PipeWireCast::postFailure(const QString &message)
{
    post([this, message] { Q_EMIT failed(message); });
}
