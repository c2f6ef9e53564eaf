#include "screen/x11pixelformat.h"

#include "screen/screenlog.h"
#include "screen/xcbreply.h"

#include <QtGlobal>

#include <utility>

namespace {

// Channels wider than this (none that any server offers) would make the colour tables and
// the request that fills them needlessly large.
constexpr uint32_t largestChannelValue = 0xFFF;

const xcb_visualtype_t *rootVisual(const xcb_screen_t *screen)
{
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual))
            if (visual.data->visual_id == screen->root_visual)
                return visual.data;
    return nullptr;
}

const xcb_format_t *pixmapFormat(xcb_connection_t *connection, int depth)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
        if (format.data->depth == depth)
            return format.data;
    return nullptr;
}

// The lowest bit of a mask, or -1 when the mask is empty or its bits are not contiguous.
int shiftOf(uint32_t mask)
{
    if (mask == 0)
        return -1;
    int shift = 0;
    while (!(mask >> shift & 1u))
        ++shift;
    const uint32_t values = mask >> shift;
    return (values & (values + 1)) == 0 ? shift : -1;
}

// The 8-bit value nearest to a 16-bit colour component of the server's.
constexpr uint32_t eightBits(uint16_t component)
{
    return (component * 255u + 32767u) / 65535u;
}

} // namespace

std::optional<X11PixelFormat> X11PixelFormat::ofRoot(xcb_connection_t *connection, const xcb_screen_t *screen)
{
    const xcb_visualtype_t *visual = rootVisual(screen);
    if (!visual || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)) {
        qCDebug(lcScreen) << "X11: the root window's visual keeps its colours in a colour map, not in channels";
        return std::nullopt;
    }
    const xcb_format_t *format = pixmapFormat(connection, screen->root_depth);
    const int bitsPerPixel = format ? format->bits_per_pixel : 0;
    const int scanlinePad = format ? format->scanline_pad : 0;
    if ((bitsPerPixel != 16 && bitsPerPixel != 32) || scanlinePad == 0 || scanlinePad % 8 != 0
        || xcb_get_setup(connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST
        || Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        qCDebug(lcScreen) << "X11: the root window's pixels are not 16- or 32-bit words in this host's byte order;"
                          << "depth" << screen->root_depth << "bits per pixel" << bitsPerPixel;
        return std::nullopt;
    }

    std::array<Channel, 3> channels;
    const std::array<uint32_t, 3> masks = {visual->red_mask, visual->green_mask, visual->blue_mask};
    std::vector<uint32_t> pixels;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const int shift = shiftOf(masks[i]);
        if (shift < 0 || masks[i] >> shift > largestChannelValue || (bitsPerPixel == 16 && masks[i] > 0xFFFFu)) {
            qCDebug(lcScreen) << "X11: unreadable channel mask" << Qt::hex << masks[i];
            return std::nullopt;
        }
        channels[i].mask = masks[i];
        channels[i].shift = shift;
        for (uint32_t value = 0; value <= masks[i] >> shift; ++value)
            pixels.push_back(value << shift);
    }

    // A pixel with one channel set tells that channel's colour: the others' come from their
    // own values alone.
    const auto reply = xcbReply(
        xcb_query_colors_reply, connection,
        xcb_query_colors(connection, screen->default_colormap, static_cast<uint32_t>(pixels.size()), pixels.data()));
    if (!reply || xcb_query_colors_colors_length(reply.get()) != static_cast<int>(pixels.size())) {
        qCDebug(lcScreen) << "X11: the server did not tell the colours of its pixels";
        return std::nullopt;
    }
    const xcb_rgb_t *answer = xcb_query_colors_colors(reply.get());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const int byteShift = 16 - 8 * static_cast<int>(i);
        channels[i].colours.resize((channels[i].mask >> channels[i].shift) + 1);
        for (uint32_t &colour : channels[i].colours) {
            const uint16_t component = i == 0 ? answer->red : i == 1 ? answer->green : answer->blue;
            colour = eightBits(component) << byteShift;
            ++answer;
        }
    }
    return X11PixelFormat(bitsPerPixel, scanlinePad, std::move(channels));
}

X11PixelFormat::X11PixelFormat(int bitsPerPixel, int scanlinePad, std::array<Channel, 3> channels)
    : m_bitsPerPixel(bitsPerPixel)
    , m_scanlinePad(scanlinePad)
    , m_channels(std::move(channels))
    , m_plainRgb32(bitsPerPixel == 32)
{
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        const int byteShift = 16 - 8 * static_cast<int>(i);
        const Channel &channel = m_channels[i];
        m_plainRgb32 = m_plainRgb32 && channel.mask == 0xFFu << byteShift;
        for (uint32_t value = 0; m_plainRgb32 && value < channel.colours.size(); ++value)
            m_plainRgb32 = channel.colours[value] == value << byteShift;
    }
}

int X11PixelFormat::bytesPerLine(int width) const
{
    return (width * m_bitsPerPixel + m_scanlinePad - 1) / m_scanlinePad * m_scanlinePad / 8;
}

void X11PixelFormat::convert(const uint8_t *from, uint32_t *to, int count) const
{
    if (m_plainRgb32) {
        const auto *pixels = reinterpret_cast<const uint32_t *>(from);
        for (int x = 0; x < count; ++x)
            to[x] = pixels[x] | 0xFF000000u;
    } else if (m_bitsPerPixel == 16) {
        convertThroughTables<uint16_t>(from, to, count);
    } else {
        convertThroughTables<uint32_t>(from, to, count);
    }
}

template <typename Pixel>
void X11PixelFormat::convertThroughTables(const uint8_t *from, uint32_t *to, int count) const
{
    const auto *pixels = reinterpret_cast<const Pixel *>(from);
    const auto &[red, green, blue] = m_channels;
    for (int x = 0; x < count; ++x) {
        const uint32_t pixel = pixels[x];
        to[x] = 0xFF000000u | red.colourOf(pixel) | green.colourOf(pixel) | blue.colourOf(pixel);
    }
}
