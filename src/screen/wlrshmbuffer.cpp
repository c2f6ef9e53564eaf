#include "screen/wlrshmbuffer.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

const wl_buffer_listener WlrShmBuffer::listener = {
    [](void *data, wl_buffer *) { static_cast<WlrShmBuffer *>(data)->m_busy = false; },
};

WlrShmBuffer::~WlrShmBuffer()
{
    release();
}

bool WlrShmBuffer::ensure(wl_shm *shm, uint32_t format, int width, int height, int stride)
{
    if (m_buffer && format == m_format && width == m_width && height == m_height && stride == m_stride)
        return true;
    release();
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || stride / 4 < width || stride > MaxSide * 4)
        return false;
    const size_t size = size_t(stride) * size_t(height);
    const int fd = memfd_create("pigmora-shm", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    if (ftruncate(fd, off_t(size)) != 0) {
        close(fd);
        return false;
    }
    void *data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int32_t(size));
    m_buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    wl_buffer_add_listener(m_buffer, &listener, this);
    wl_shm_pool_destroy(pool);
    close(fd);
    m_data = data;
    m_size = size;
    m_format = format;
    m_width = width;
    m_height = height;
    m_stride = stride;
    return true;
}

void WlrShmBuffer::release()
{
    if (m_buffer)
        wl_buffer_destroy(m_buffer);
    if (m_data)
        munmap(m_data, m_size);
    m_buffer = nullptr;
    m_data = nullptr;
    m_size = 0;
    m_busy = false;
}
