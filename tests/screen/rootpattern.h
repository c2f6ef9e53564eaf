#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QRgb>

#include <xcb/xcb.h>

#include <array>
#include <vector>

// The desktop that with-xvfb.sh sets up, in device pixels, and a root background whose
// every pixel names its own position: red = x & 255, green = y & 255, blue = 0x80 (the
// marker bit) | (x >> 8) << 4 | y >> 8.
namespace rootpattern {

constexpr QRect rootRect(0, 0, 1440, 600);
constexpr std::array<QRect, 2> monitors = {QRect(0, 0, 800, 600), QRect(800, 100, 640, 480)};

constexpr QRgb encoded(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, 0x80 | (x >> 8) << 4 | y >> 8);
}

// What the eyedropper must read at a device pixel: the pattern where a monitor shows it,
// black everywhere else.
inline QRgb expectedAt(int x, int y)
{
    for (const QRect &monitor : monitors)
        if (monitor.contains(x, y))
            return encoded(x, y);
    return qRgb(0, 0, 0);
}

inline xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// Paints the pattern as the root's background and waits until the server has it.
inline void paint()
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, rootRect.width(), rootRect.height());
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    constexpr int rowsPerRequest = 32;
    std::vector<uint32_t> rows(static_cast<std::size_t>(rootRect.width()) * rowsPerRequest);
    for (int top = 0; top < rootRect.height(); top += rowsPerRequest) {
        for (int y = 0; y < rowsPerRequest; ++y)
            for (int x = 0; x < rootRect.width(); ++x)
                rows[static_cast<std::size_t>(y) * rootRect.width() + x] = encoded(x, top + y) & 0xFFFFFFu;
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, rootRect.width(), rowsPerRequest, 0, top, 0,
                      screen->root_depth, static_cast<uint32_t>(rows.size() * sizeof(uint32_t)),
                      reinterpret_cast<const uint8_t *>(rows.data()));
    }
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Puts the pointer on a device pixel.
inline void warpPointer(int x, int y)
{
    xcb_connection_t *c = connection();
    xcb_warp_pointer(c, XCB_NONE, root(), 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace rootpattern
