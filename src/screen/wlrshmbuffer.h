#pragma once

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

// A Wayland buffer in shared memory of one size and pixel format, mapped for reading and
// writing. Kept between captures so a tick allocates nothing. A buffer attached to a surface
// belongs to the compositor until it releases it.
class WlrShmBuffer
{
public:
    // The largest side accepted, from the compositor or anyone: larger than any display.
    static constexpr int MaxSide = 16384;

    WlrShmBuffer() = default;
    WlrShmBuffer(const WlrShmBuffer &) = delete;
    WlrShmBuffer &operator=(const WlrShmBuffer &) = delete;
    ~WlrShmBuffer();

    // Makes the buffer match; keeps the present one when it already does. False when the
    // memory cannot be had or the size is out of bounds (a side of 0 or over MaxSide, a
    // stride shorter than a row of 4-byte pixels).
    bool ensure(wl_shm *shm, uint32_t format, int width, int height, int stride);
    void release();

    // Attached and committed: the compositor may read it until its release event.
    bool isBusy() const { return m_busy; }
    void setBusy() { m_busy = true; }

    wl_buffer *buffer() const { return m_buffer; }
    uint8_t *data() const { return static_cast<uint8_t *>(m_data); }
    uint32_t format() const { return m_format; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return m_stride; }

private:
    static const struct wl_buffer_listener listener;

    wl_buffer *m_buffer = nullptr;
    void *m_data = nullptr;
    size_t m_size = 0;
    uint32_t m_format = 0;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    bool m_busy = false;
};
