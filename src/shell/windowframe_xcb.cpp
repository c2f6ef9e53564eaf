#include "shell/windowframe.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The window manager hints of the Motif toolkit that every X11 window manager reads:
// flags, functions, decorations, input mode, status.
constexpr std::uint32_t hintsDecorations = 1u << 1;
constexpr std::uint32_t decorBorder = 1u << 1;

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

bool BorderRequest::setBorderOnly(QWidget *window, bool borderOnly)
{
    if (!window->windowHandle())
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t hintsAtom = internAtom(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE)
        return false;
    const auto windowId = static_cast<xcb_window_t>(window->winId());

    // Keep what the toolkit asked for; only the decorations change.
    std::array<std::uint32_t, 5> hints{};
    const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> current(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, windowId, hintsAtom, hintsAtom, 0, hints.size()), nullptr));
    if (current && current->format == 32) {
        const auto count = std::min<std::size_t>(hints.size(), xcb_get_property_value_length(current.get()) / 4);
        const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(current.get()));
        std::copy_n(values, count, hints.begin());
    }
    if (borderOnly) {
        if (!m_titledDecorations)
            m_titledDecorations = hints[2];
        hints[2] = decorBorder;
    } else {
        if (!m_titledDecorations)
            return true;
        hints[2] = *m_titledDecorations;
        m_titledDecorations.reset();
    }
    hints[0] |= hintsDecorations;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId, hintsAtom, hintsAtom, 32, hints.size(),
                        hints.data());
    xcb_flush(connection);
    return true;
}
