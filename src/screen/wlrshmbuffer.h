#pragma once

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

// A Wayland buffer in shared memory of one size and pixel format, mapped for reading and
// writing. Kept between captures so a tick allocates nothing.
class WlrShmBuffer
{
public:
    WlrShmBuffer() = default;
    WlrShmBuffer(const WlrShmBuffer &) = delete;
    WlrShmBuffer &operator=(const WlrShmBuffer &) = delete;
    ~WlrShmBuffer();

    // Makes the buffer match; keeps the present one when it already does. False when the
    // memory cannot be had.
    bool ensure(wl_shm *shm, uint32_t format, int width, int height, int stride);
    void release();

    wl_buffer *buffer() const { return m_buffer; }
    uint8_t *data() const { return static_cast<uint8_t *>(m_data); }
    uint32_t format() const { return m_format; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return m_stride; }

private:
    wl_buffer *m_buffer = nullptr;
    void *m_data = nullptr;
    size_t m_size = 0;
    uint32_t m_format = 0;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
};
