#pragma once

#include <QRect>
#include <QRgb>
#include <QRgba64>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

// Pixel values in the root visual's own format, whatever its depth, put on the root as its
// background, and the colour the X server itself reports for each: the truth an eyedropper's
// reading must equal.
namespace visualpixels {

inline const xcb_screen_t *firstScreen(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

inline const xcb_visualtype_t *rootVisual(const xcb_screen_t *screen)
{
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
            if (visual.data->visual_id == screen->root_visual)
                return visual.data;
    return nullptr;
}

// Every channel `steps` of its lowest steps below its top, where a channel of more or fewer
// bits than 8 has values that fall between 8-bit ones.
inline uint32_t stepsBelowTheTop(const xcb_visualtype_t *visual, uint32_t steps)
{
    uint32_t pixel = 0;
    for (const uint32_t mask : {visual->red_mask, visual->green_mask, visual->blue_mask})
        pixel |= mask - steps * (mask & (~mask + 1));
    return pixel;
}

// Values that show a channel read wrongly: every channel off or on, each one alone at its
// top, each at its lowest step, near their tops (where rounding goes astray), and
// alternating bits.
inline std::vector<std::pair<const char *, uint32_t>> knownPixels(const xcb_visualtype_t *visual)
{
    const uint32_t red = visual->red_mask;
    const uint32_t green = visual->green_mask;
    const uint32_t blue = visual->blue_mask;
    const uint32_t all = red | green | blue;
    return {
        {"black", 0},
        {"white", all},
        {"red alone", red},
        {"green alone", green},
        {"blue alone", blue},
        {"lowest steps", all & ~stepsBelowTheTop(visual, 1)},
        {"a step below the top", stepsBelowTheTop(visual, 1)},
        {"three steps below the top", stepsBelowTheTop(visual, 3)},
        {"bits 0101", all & 0x55555555u},
        {"bits 1010", all & 0xAAAAAAAAu},
    };
}

// Waits until the server has done all that was asked before.
inline void sync(xcb_connection_t *c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The whole root shows `background`, as far as it ever grows, except the rectangle `block`,
// which shows `pixel`. A background survives whatever windows come and go above it.
inline void paint(xcb_connection_t *c, uint32_t background, QRect block = {}, uint32_t pixel = 0)
{
    const xcb_screen_t *screen = firstScreen(c);
    if (block.isEmpty()) {
        xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &background);
    } else {
        // The background tiles the root from its origin; one tile that holds the block.
        const auto width = static_cast<uint16_t>(block.right() + 1);
        const auto height = static_cast<uint16_t>(block.bottom() + 1);
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, width, height);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &background);
        const xcb_rectangle_t whole{0, 0, width, height};
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &whole);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &pixel);
        const xcb_rectangle_t inner{static_cast<int16_t>(block.x()), static_cast<int16_t>(block.y()),
                                    static_cast<uint16_t>(block.width()), static_cast<uint16_t>(block.height())};
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &inner);
        xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_free_gc(c, gc);
        xcb_free_pixmap(c, pixmap);
    }
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    sync(c);
}

// The colour the server reports for a pixel value in its default colour map, each 16-bit
// component rounded to the nearest 8-bit one.
inline QRgb serverColour(xcb_connection_t *c, uint32_t pixel)
{
    const std::unique_ptr<xcb_query_colors_reply_t, decltype(&std::free)> reply(
        xcb_query_colors_reply(c, xcb_query_colors(c, firstScreen(c)->default_colormap, 1, &pixel), nullptr),
        &std::free);
    if (!reply || xcb_query_colors_colors_length(reply.get()) != 1)
        return 0;
    const xcb_rgb_t colour = *xcb_query_colors_colors(reply.get());
    return QRgba64::fromRgba64(colour.red, colour.green, colour.blue, 0xFFFF).toArgb32();
}

} // namespace visualpixels
