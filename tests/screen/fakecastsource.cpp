/*
 * Plays a monitor as a PipeWire video stream whose frames a test sends by hand. open() offers one
 * format, formatChanged() answers the agreed format with buffer and metadata requirements, and
 * stateChanged() hands out the node and tracks whether the stream runs. While it runs, send()
 * takes a free buffer, fills in header, cursor and pixels, and passes it to deliver(), which lets
 * one graph cycle run at a time and holds later buffers until cycleEnded(). PipeWire's callbacks
 * arrive through a socket notifier in Qt's event loop, so the shared state needs no locks. close()
 * drops held buffers before it destroys the stream they belong to.
 */
#include "fakecastsource.h"

#include "fakecastmonitor.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/video/format-utils.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

namespace {

// Both the most buffers formatChanged() lets the consumer agree to and the bound on send()'s
// search for a free one, so one full round of the queue is tried.
constexpr int maxBuffers = 8;

// The padded RGBA layout: bytes after each row, and before the frame an offset that is no
// whole number of rows.
constexpr int rowPadding = 64;
constexpr int paddedFrameOffset = 1000;
// How far past its offset an overrun frame starts: its last pixel lies past the buffer's end.
constexpr int overrunShift = rowPadding + 4;

// The pointer's picture, sent along when the consumer's cursor metadata has room for it.
constexpr int pointerSide = 16;
// Not at the picture's corner, so that a consumer that moves the pointer by it is seen.
constexpr spa_point hotspot{3, 2};

// Bytes of cursor metadata needed for a square picture: the cursor struct, the bitmap struct, then
// four bytes a pixel. A side of 16 needs 1024 bytes of pixels on top of the two structs.
constexpr int cursorMetaSize(int side)
{
    return int(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + side * side * 4;
}

// The seconds are widened to 64 bits before the multiplication, so the product does not overflow:
// 2 s and 5 ns give 2000000005.
quint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint64(now.tv_sec) * 1000000000u + quint64(now.tv_nsec);
}

} // namespace

QSize FakeCastSource::frameSize() const
{
    return m_options.scaled ? fakecast::scaledFrameSize : fakecast::size;
}

int FakeCastSource::frameOffset() const
{
    return m_options.paddedRgba ? paddedFrameOffset : 0;
}

// Bytes from one row to the next, at four bytes a pixel. A frame 100 pixels wide would have a
// stride of 400, or 464 when padded.
int FakeCastSource::stride() const
{
    return frameSize().width() * 4 + (m_options.paddedRgba ? rowPadding : 0);
}

// The size announced to the consumer, without the spare room addBuffer() adds to the file. For a
// padded frame of 100 by 50 pixels it would be 1000 + 464 * 50 = 24200.
int FakeCastSource::bufferBytes() const
{
    return frameOffset() + stride() * frameSize().height();
}

// BGRx or RGBA with the fourth byte 0: a consumer that takes it for alpha gets transparent
// pixels. A row's padding holds fakecast::outsideFrame.
void FakeCastSource::fillFrame(uchar *frame, const std::function<QRgb(int x, int y)> &colourAt) const
{
    const bool rgba = m_options.paddedRgba;
    // Counts the padding as pixels too: 64 bytes make 16 more in each row. colourAt is called only
    // for those inside the frame.
    const int width = stride() / 4;
    for (int y = 0; y < frameSize().height(); ++y) {
        uchar *row = frame + y * stride();
        for (int x = 0; x < width; ++x) {
            const QRgb colour = x < frameSize().width() ? colourAt(x, y) : fakecast::outsideFrame;
            row[x * 4] = uchar(rgba ? qRed(colour) : qBlue(colour));
            row[x * 4 + 1] = uchar(qGreen(colour));
            row[x * 4 + 2] = uchar(rgba ? qBlue(colour) : qRed(colour));
            row[x * 4 + 3] = 0;
        }
    }
}

FakeCastSource::FakeCastSource(const FakeCastSourceOptions &options)
    : m_options(options)
    , m_pointer(fakecast::firstPointer)
    , m_pointerShown(!options.scaled)
{
    // pw_init() has to come before any other PipeWire call, and this thread must enter the loop
    // before it iterates it. A failed connection leaves m_core null, which isConnected() reports.
    pw_init(nullptr, nullptr);
    m_loop = pw_loop_new(nullptr);
    pw_loop_enter(m_loop);
    m_loopNotifier = new QSocketNotifier(pw_loop_get_fd(m_loop), QSocketNotifier::Read, this);
    // The timeout of 0 handles what is pending and returns, so Qt's event loop is never blocked
    // here.
    connect(m_loopNotifier, &QSocketNotifier::activated, this, [this] { pw_loop_iterate(m_loop, 0); });
    m_context = pw_context_new(m_loop, nullptr, 0);
    m_core = m_context ? pw_context_connect(m_context, nullptr, 0) : nullptr;
    // A trigger just as the stream starts may come before its node runs, and then starts no
    // cycle and ends none: the buffer waits for another.
    m_cycleWatch = new QTimer(this);
    // Single-shot but restarted by its own handler, so the trigger is repeated every 250 ms until
    // cycleEnded() or forgetHeld() stops it.
    m_cycleWatch->setSingleShot(true);
    m_cycleWatch->setInterval(250);
    connect(m_cycleWatch, &QTimer::timeout, this, [this] {
        if (!m_cycleRunning || !m_stream)
            return;
        pw_stream_trigger_process(m_stream);
        m_cycleWatch->start();
    });
    if (m_core && m_options.endsConsumersStream)
        watchLinks();
}

void FakeCastSource::watchLinks()
{
    // The registry announces the objects that exist already as well as later ones, so linkAdded()
    // must sort out the links of other nodes itself.
    m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
    static const pw_registry_events events = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global = [](void *self, uint32_t, uint32_t, const char *type, uint32_t, const spa_dict *props) {
            if (props && QByteArray(type) == PW_TYPE_INTERFACE_Link)
                static_cast<FakeCastSource *>(self)->linkAdded(props);
        };
        return e;
    }();
    pw_registry_add_listener(m_registry, &m_registryListener, &events, this);
}

// The session manager linked a consumer to this monitor, which never starts: its stream
// ends before it could stream.
void FakeCastSource::linkAdded(const spa_dict *props)
{
    const char *output = spa_dict_lookup(props, PW_KEY_LINK_OUTPUT_NODE);
    const char *input = spa_dict_lookup(props, PW_KEY_LINK_INPUT_NODE);
    // Links may appear before open() has made a stream, and between nodes that have nothing to do
    // with this monitor; only one whose output is this stream's node counts.
    if (!m_stream || !output || !input || QByteArray(output).toUInt() != pw_stream_get_node_id(m_stream))
        return;
    // Destroys the node at the link's input end, which is the consumer's stream; this monitor's
    // own node stays.
    pw_registry_destroy(m_registry, QByteArray(input).toUInt());
    Q_EMIT happened((m_options.scaled ? QStringLiteral("scaled ") : QString()) + QStringLiteral("ended a stream"));
}

FakeCastSource::~FakeCastSource()
{
    // Teardown runs from the dependent object to the one it depends on: stream, registry, core,
    // context, loop. The notifier goes before the loop because it watches the loop's file
    // descriptor.
    close();
    if (m_registry) {
        spa_hook_remove(&m_registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy *>(m_registry));
    }
    if (m_core)
        pw_core_disconnect(m_core);
    if (m_context)
        pw_context_destroy(m_context);
    delete m_loopNotifier;
    pw_loop_leave(m_loop);
    pw_loop_destroy(m_loop);
    pw_deinit();
}

void FakeCastSource::open(std::function<void(quint32 node)> ready)
{
    // An earlier stream is closed first, so there is at most one. close() also clears m_ready,
    // which is why the new callback is stored after it.
    close();
    m_ready = std::move(ready);
    m_stream =
        pw_stream_new(m_core, "pigmora-fake-monitor", pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
    // One table serves every instance: the lambdas capture nothing, so they convert to C function
    // pointers, and the object comes back as the `self` pointer given to pw_stream_add_listener().
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = [](void *self, pw_stream_state, pw_stream_state state, const char *error) {
            static_cast<FakeCastSource *>(self)->stateChanged(state, error);
        };
        e.param_changed = [](void *self, uint32_t id, const spa_pod *param) {
            if (id == SPA_PARAM_Format && param)
                static_cast<FakeCastSource *>(self)->formatChanged(param);
        };
        e.trigger_done = [](void *self) {
            static_cast<FakeCastSource *>(self)->cycleEnded();
        };
        e.add_buffer = [](void *self, pw_buffer *buffer) {
            static_cast<FakeCastSource *>(self)->addBuffer(buffer);
        };
        e.remove_buffer = [](void *self, pw_buffer *buffer) {
            static_cast<FakeCastSource *>(self)->removeBuffer(buffer);
        };
        return e;
    }();
    pw_stream_add_listener(m_stream, &m_listener, &events, this);

    // The format is built inside this local array, so it has to be handed to pw_stream_connect()
    // before the function returns.
    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    spa_rectangle frameSize = SPA_RECTANGLE(uint32_t(this->frameSize().width()), uint32_t(this->frameSize().height()));
    // Frames come when something changed, at no fixed rate.
    spa_fraction variableRate = SPA_FRACTION(0, 1);
    // A range choice lists default, minimum and maximum, so 60 appears twice below: it is both the
    // preferred and the highest rate, and 1 the lowest.
    spa_fraction fastest = SPA_FRACTION(60, 1);
    spa_fraction slowest = SPA_FRACTION(1, 1);
    const spa_pod *format = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(m_options.paddedRgba ? SPA_VIDEO_FORMAT_RGBA : SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size,
        SPA_POD_Rectangle(&frameSize), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&variableRate),
        SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&fastest, &slowest, &fastest)));
    // As a driver the stream starts graph cycles itself with pw_stream_trigger_process().
    // ALLOC_BUFFERS leaves the memory to addBuffer(); MAP_BUFFERS has PipeWire map its own, so
    // that send() finds a pointer in data.data either way. INACTIVE keeps the stream from starting
    // by itself.
    const auto flags = pw_stream_flags(
        PW_STREAM_FLAG_DRIVER | (m_options.ownMemFd ? PW_STREAM_FLAG_ALLOC_BUFFERS : PW_STREAM_FLAG_MAP_BUFFERS)
        | (m_options.endsConsumersStream ? PW_STREAM_FLAG_INACTIVE : 0));
    if (pw_stream_connect(m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, &format, 1) < 0)
        Q_EMIT happened(QStringLiteral("error the monitor's stream did not connect"));
}

void FakeCastSource::close()
{
    // The callback and the flag are cleared before the stream is destroyed, so a state change
    // reported during destruction neither calls `ready` nor emits "paused". The held pointers must
    // go too, as their buffers die with the stream.
    m_ready = nullptr;
    m_streaming = false;
    forgetHeld();
    if (!m_stream)
        return;
    pw_stream_destroy(m_stream);
    m_stream = nullptr;
}

void FakeCastSource::stateChanged(int state, const char *error)
{
    if (state == PW_STREAM_STATE_ERROR)
        Q_EMIT happened(QStringLiteral("error stream: %1").arg(QString::fromUtf8(error ? error : "")));
    // A stream also pauses after it has been streaming; m_ready is empty by then, so the node is
    // handed out once for each open().
    if (state == PW_STREAM_STATE_PAUSED && m_ready) {
        const quint32 node = pw_stream_get_node_id(m_stream);
        if (node != SPA_ID_INVALID) {
            // From now on every buffer is sent by a trigger, none by queueing alone. Before
            // the stream runs this starts no cycle.
            pw_stream_trigger_process(m_stream);
            // Taken out of the member before the call, so the callback may call open() or close()
            // without its own function being destroyed under it. A moved-from std::function has no
            // guaranteed value, hence the explicit null.
            const auto ready = std::move(m_ready);
            m_ready = nullptr;
            ready(node);
        }
    }
    // Only entering or leaving the streaming state is reported; "paused" therefore stands for
    // leaving it to whatever state, an error included.
    const bool streaming = state == PW_STREAM_STATE_STREAMING;
    if (streaming == m_streaming)
        return;
    m_streaming = streaming;
    Q_EMIT happened(streaming ? QStringLiteral("streaming") : QStringLiteral("paused"));
    if (!streaming) {
        forgetHeld();
        return;
    }
    // As a compositor does once a consumer is linked, unless the test sends it; outside
    // PipeWire's callback.
    if (!m_options.holdsFirstFrame)
        QTimer::singleShot(0, this, &FakeCastSource::sendFrame);
}

// Answers the agreed format with what the buffers must look like. The argument is not read,
// because open() offers a single format and size and the layout follows from the options.
void FakeCastSource::formatChanged(const spa_pod *)
{
    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    // The data type is negotiated as a bit mask, one bit for each type; a single bit leaves the
    // consumer no other choice.
    const int dataType = m_options.ownMemFd ? 1 << SPA_DATA_MemFd : 1 << SPA_DATA_MemPtr;
    const spa_pod *params[3];
    uint32_t count = 0;
    // Four buffers by default, from 2 to maxBuffers. With one block in each, datas[0] is the only
    // data the rest of the code has to handle.
    params[count++] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, maxBuffers), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
        SPA_POD_Int(bufferBytes()), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(stride()), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int(dataType)));
    params[count++] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    if (m_options.cursorMeta) {
        // The consumer may settle for any size from a 1-pixel to a 256-pixel picture. Below the
        // size for pointerSide, writeCursor() sends the position without a picture.
        params[count++] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
            SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64), cursorMetaSize(1), cursorMetaSize(256))));
    }
    pw_stream_update_params(m_stream, params, count);
}

void FakeCastSource::addBuffer(pw_buffer *buffer)
{
    if (!m_options.ownMemFd)
        return;
    // Before allocation `type` holds the mask of types the consumer accepts; below it is replaced
    // by the one type chosen.
    spa_data &data = buffer->buffer->datas[0];
    if (!(data.type & (1u << SPA_DATA_MemFd))) {
        Q_EMIT happened(QStringLiteral("error the consumer takes no memfd buffers"));
        return;
    }
    // Room for an overrun frame past the buffer's end; the consumer maps whole pages, so
    // it can read that far.
    const int fileBytes = bufferBytes() + (m_options.paddedRgba ? stride() : 0);
    const int fd = memfd_create("pigmora-fake-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, fileBytes) < 0) {
        Q_EMIT happened(QStringLiteral("error no memfd for a buffer"));
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // Sealing follows ftruncate(), since these seals forbid any later change of size. The consumer
    // can then map the file without it shrinking underneath, and F_SEAL_SEAL stops further seals.
    fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL);
    data.type = SPA_DATA_MemFd;
    data.flags = SPA_DATA_FLAG_READWRITE;
    data.fd = fd;
    data.mapoffset = 0;
    // The announced size leaves out the spare row, so an overrun frame is out of bounds for the
    // consumer although the memory behind it exists.
    data.maxsize = bufferBytes();
    data.data = mmap(nullptr, fileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // Null marks the failure for send(), which reports such a buffer instead of writing to it, and
    // for removeBuffer(), which then skips the unmapping.
    if (data.data == MAP_FAILED)
        data.data = nullptr;
}

void FakeCastSource::removeBuffer(pw_buffer *buffer)
{
    if (!m_options.ownMemFd)
        return;
    spa_data &data = buffer->buffer->datas[0];
    if (data.type != SPA_DATA_MemFd)
        return;
    // The length must be the one addBuffer() mapped, spare row included.
    if (data.data)
        munmap(data.data, bufferBytes() + (m_options.paddedRgba ? stride() : 0));
    ::close(int(data.fd));
    data.data = nullptr;
}

void FakeCastSource::movePointer(QPoint pixel)
{
    // The position is stored even when the stream is not running and nothing is sent; the next
    // buffer of whatever kind carries it, as send() writes the cursor each time.
    m_pointer = pixel;
    m_pointerShown = true;
    send(Content::PointerOnly);
}

void FakeCastSource::hidePointer()
{
    m_pointerShown = false;
    send(Content::PointerOnly);
}

void FakeCastSource::sendFrame()
{
    send(Content::Frame);
}

void FakeCastSource::sendCorrupted()
{
    send(Content::Corrupted);
}

void FakeCastSource::sendOverrun()
{
    // Without the spare row that addBuffer() adds for padded memfds, filling an overrun frame
    // would write past the mapping.
    if (!m_options.paddedRgba || !m_options.ownMemFd) {
        Q_EMIT happened(QStringLiteral("error an overrun frame needs padded frames in the source's own memfds"));
        return;
    }
    send(Content::Overrun);
}

// The scaled monitor's lines start with "scaled ".
QString FakeCastSource::describe(Content content) const
{
    const QString monitor = m_options.scaled ? QStringLiteral("scaled ") : QString();
    switch (content) {
    case Content::Frame: return monitor + QStringLiteral("frame %1").arg(m_frames);
    case Content::Overrun: return monitor + QStringLiteral("overrun frame %1").arg(m_frames);
    case Content::PointerOnly:
        return monitor
            + (m_pointerShown ? QStringLiteral("pointer %1 %2").arg(m_pointer.x()).arg(m_pointer.y())
                              : QStringLiteral("pointer gone"));
    case Content::Corrupted: return monitor + QStringLiteral("corrupted");
    }
    return {};
}

// Fills one buffer and hands it to deliver(). While the stream is not running the call does
// nothing and emits no line. The line for a filled buffer is emitted at once, even if deliver()
// then holds it back for a later cycle.
void FakeCastSource::send(Content content)
{
    if (!m_streaming)
        return;
    pw_buffer *buffer = pw_stream_dequeue_buffer(m_stream);
    // A buffer the consumer still holds comes out busy, and goes to the back of the queue.
    for (int tries = 1; !buffer && errno == EBUSY && !m_options.dropsWhenBusy && tries < maxBuffers; ++tries)
        buffer = pw_stream_dequeue_buffer(m_stream);
    if (!buffer) {
        // A dropped frame is named without a number: m_frames goes up only once a buffer is found,
        // so the next frame sent leaves no gap.
        Q_EMIT happened(QStringLiteral("dropped ")
                        + (content == Content::Frame ? QStringLiteral("frame") : describe(content)));
        return;
    }
    spa_buffer *spa = buffer->buffer;
    spa_data &data = spa->datas[0];
    if (!data.data) {
        Q_EMIT happened(QStringLiteral("error a buffer without memory"));
        pw_stream_queue_buffer(m_stream, buffer);
        return;
    }
    if (auto *header =
            static_cast<spa_meta_header *>(spa_buffer_find_meta_data(spa, SPA_META_Header, sizeof(spa_meta_header)))) {
        header->flags = 0;
        header->offset = 0;
        header->pts = int64_t(monotonicNs());
        header->dts_offset = 0;
        // Counts every buffer, those without pixels too, unlike m_frames.
        header->seq = m_sequence++;
    }
    writeCursor(spa);
    const int frameBytes = stride() * frameSize().height();
    // With the example of 100 by 50 padded pixels, an overrun frame starts at 1068 and its last
    // pixel at 1068 + 49 * 464 + 99 * 4 = 24200, just where the buffer ends.
    const int offset = frameOffset() + (content == Content::Overrun ? overrunShift : 0);
    data.chunk->offset = uint32_t(offset);
    data.chunk->stride = stride();
    // Buffers are reused, so the mark of an earlier corrupted one has to be cleared.
    data.chunk->flags = SPA_CHUNK_FLAG_NONE;
    auto *memory = static_cast<uchar *>(data.data);
    // Overwrites the bytes before the frame, so a consumer that ignores the offset reads these
    // instead of pixels. Without padding the offset is 0 and nothing is written.
    std::fill(memory, memory + offset, uchar(0xFF));
    auto *pixels = memory + offset;
    switch (content) {
    case Content::Frame:
    case Content::Overrun: {
        // Incremented before use, so the first frame is number 1, and describe() below reports the
        // same number the pixels were drawn with.
        const int frame = ++m_frames;
        const bool scaled = m_options.scaled;
        fillFrame(pixels, [frame, scaled](int x, int y) {
            return scaled ? fakecast::scaledPixel(x, y, frame) : fakecast::pixel(x, y, frame);
        });
        data.chunk->size = frameBytes;
        Q_EMIT happened(describe(content));
        break;
    }
    case Content::PointerOnly:
        // The pixels left in it are an older frame's.
        data.chunk->size = 0;
        Q_EMIT happened(describe(content));
        break;
    case Content::Corrupted:
        fillFrame(pixels, [](int, int) { return fakecast::corrupted; });
        data.chunk->size = frameBytes;
        data.chunk->flags = SPA_CHUNK_FLAG_CORRUPTED;
        Q_EMIT happened(describe(content));
        break;
    }
    deliver(buffer);
}

// A cycle started while the one before is still running finds the consumer's wakeups merged
// and the buffer of one of them lost, as PipeWire's graph allows one cycle at a time.
void FakeCastSource::deliver(pw_buffer *buffer)
{
    // Three buffers sent in quick succession go out in order: the first at once, the second when
    // the first cycle ends, the third after the second.
    if (m_cycleRunning) {
        m_held.push_back(buffer);
        return;
    }
    // Set before the trigger, so that further buffers queue up behind this one until cycleEnded()
    // clears it.
    m_cycleRunning = true;
    pw_stream_queue_buffer(m_stream, buffer);
    pw_stream_trigger_process(m_stream);
    m_cycleWatch->start();
}

void FakeCastSource::cycleEnded()
{
    // Must be cleared before deliver() is called, which would otherwise put the buffer at the back
    // of m_held again.
    m_cycleRunning = false;
    m_cycleWatch->stop();
    if (m_held.empty())
        return;
    pw_buffer *const next = m_held.front();
    m_held.pop_front();
    deliver(next);
}

// Their content is stale by the time the stream runs again; the next consumer's link
// allocates the buffers afresh.
void FakeCastSource::forgetHeld()
{
    // No end of cycle may come once the stream has stopped; left set, the flag would hold back the
    // first buffer after a restart.
    m_cycleRunning = false;
    m_cycleWatch->stop();
    m_held.clear();
}

// The pointer's position is its pixel in the frame, as the portal's cursor mode 4 gives it.
void FakeCastSource::writeCursor(spa_buffer *buffer) const
{
    spa_meta *meta = spa_buffer_find_meta(buffer, SPA_META_Cursor);
    // The consumer may have agreed to no cursor metadata, or the options may not offer it; the
    // buffer then goes out without a pointer.
    if (!meta || meta->size < sizeof(spa_meta_cursor))
        return;
    auto *cursor = static_cast<spa_meta_cursor *>(meta->data);
    // Id 0 is a cursor this monitor does not show.
    cursor->id = m_pointerShown ? 1 : 0;
    cursor->flags = 0;
    cursor->position = spa_point{m_pointer.x(), m_pointer.y()};
    cursor->hotspot = hotspot;
    // Too little room for the picture: offset 0 tells the consumer there is no bitmap, while
    // position and hotspot still hold.
    if (meta->size < uint32_t(cursorMetaSize(pointerSide))) {
        cursor->bitmap_offset = 0;
        return;
    }
    // The bitmap struct follows the cursor struct and the pixels follow the bitmap struct. Each
    // offset counts from the start of the struct that holds it, and the sum is what
    // cursorMetaSize() computes.
    cursor->bitmap_offset = sizeof(spa_meta_cursor);
    auto *bitmap = SPA_PTROFF(cursor, cursor->bitmap_offset, spa_meta_bitmap);
    bitmap->format = SPA_VIDEO_FORMAT_RGBA;
    bitmap->size = spa_rectangle{pointerSide, pointerSide};
    bitmap->stride = pointerSide * 4;
    bitmap->offset = sizeof(spa_meta_bitmap);
    auto *picture = SPA_PTROFF(bitmap, bitmap->offset, uint8_t);
    for (int y = 0; y < pointerSide; ++y) {
        for (int x = 0; x < pointerSide; ++x) {
            // An opaque white square with a black border one pixel wide: 60 of the 256 pixels are
            // black and 196 white.
            const bool edge = x == 0 || y == 0 || x == pointerSide - 1 || y == pointerSide - 1;
            uint8_t *p = picture + y * bitmap->stride + x * 4;
            p[0] = p[1] = p[2] = edge ? 0 : 255;
            p[3] = 255;
        }
    }
}
