#include "screen/x11pointergrab.h"

#include "screen/logicalpixels.h"
#include "screen/xcbreply.h"

#include <QCoreApplication>
#include <QImage>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int grabRetryMs = 20;
// Long enough for the release of a hot key whose daemon grabbed the keyboard for it.
constexpr int grabTries = 150;
constexpr uint32_t escapeKeysym = 0xff1b;
constexpr uint16_t grabbedPointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;

Qt::MouseButton buttonOf(uint8_t detail)
{
    switch (detail) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::MiddleButton;
    case 3: return Qt::RightButton;
    // 4 to 7 are the wheel's steps, which pick nothing.
    case 8: return Qt::BackButton;
    case 9: return Qt::ForwardButton;
    default: return Qt::NoButton;
    }
}

} // namespace

X11PointerGrab::X11PointerGrab(xcb_connection_t *connection, uint32_t root) : m_connection(connection), m_root(root)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(grabRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (tryGrab())
            return;
        if (--m_triesLeft > 0) {
            m_retry.start();
            return;
        }
        finish({SamplingEnd::Reason::Failed,
                Qt::NoButton,
                {},
                QStringLiteral("другая программа держит указатель или клавиатуру")});
    });
}

X11PointerGrab::~X11PointerGrab()
{
    end();
}

void X11PointerGrab::begin(PointerTaker::Ended ended)
{
    m_ended = std::move(ended);
    if (m_escapeKeycodes.empty())
        m_escapeKeycodes = escapeKeycodes();
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_triesLeft = grabTries;
    if (!tryGrab())
        m_retry.start();
}

void X11PointerGrab::end()
{
    m_retry.stop();
    m_ended = nullptr;
    m_click.reset();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_grabbed) {
        xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        m_grabbed = false;
    }
    releaseCursor();
    xcb_flush(m_connection);
}

// The keyboard first: a pointer grab that had to be let go because the keyboard is held
// elsewhere would show the picture for a moment at every try.
bool X11PointerGrab::tryGrab()
{
    const auto keyboard = xcbReply(
        xcb_grab_keyboard_reply, m_connection,
        xcb_grab_keyboard(m_connection, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (!keyboard || keyboard->status != XCB_GRAB_STATUS_SUCCESS)
        return false;
    const auto pointer = xcbReply(xcb_grab_pointer_reply, m_connection,
                                  xcb_grab_pointer(m_connection, 0, m_root, grabbedPointerEvents, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC, XCB_NONE, m_cursor, XCB_CURRENT_TIME));
    if (!pointer || pointer->status != XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        return false;
    }
    m_grabbed = true;
    return true;
}

void X11PointerGrab::finish(const SamplingEnd &end)
{
    // The handler ends the grab, which clears m_ended.
    if (const PointerTaker::Ended ended = m_ended)
        ended(end);
}

bool X11PointerGrab::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_grabbed || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS: {
        const auto *press = reinterpret_cast<const xcb_button_press_event_t *>(event);
        // The pixel the press happened on, wherever the pointer has gone since. The click
        // ends the grab only at its release, which the window below would see otherwise.
        if (const Qt::MouseButton button = buttonOf(press->detail); button != Qt::NoButton && !m_click) {
            m_click = SamplingEnd{
                SamplingEnd::Reason::Clicked, button, readingOfDevicePixel(QPoint(press->root_x, press->root_y)), {}};
            m_clickDetail = press->detail;
        }
        return true;
    }
    case XCB_BUTTON_RELEASE: {
        const auto *release = reinterpret_cast<const xcb_button_release_event_t *>(event);
        if (m_click && release->detail == m_clickDetail)
            finish(*std::exchange(m_click, std::nullopt));
        return true;
    }
    case XCB_KEY_PRESS: {
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (std::find(m_escapeKeycodes.begin(), m_escapeKeycodes.end(), press->detail) != m_escapeKeycodes.end())
            finish({});
        return true;
    }
    case XCB_KEY_RELEASE: return true;
    default: return false;
    }
}

std::vector<uint8_t> X11PointerGrab::escapeKeycodes()
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto mapping =
        xcbReply(xcb_get_keyboard_mapping_reply, m_connection,
                 xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<uint8_t>(count)));
    std::vector<uint8_t> keycodes;
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return keycodes;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int i = 0; i < length; ++i) {
        if (keysyms[i] == escapeKeysym)
            keycodes.push_back(static_cast<uint8_t>(setup->min_keycode + i / mapping->keysyms_per_keycode));
    }
    return keycodes;
}

uint32_t X11PointerGrab::argbFormat()
{
    if (m_argbFormat)
        return m_argbFormat;
    const xcb_query_extension_reply_t *render = xcb_get_extension_data(m_connection, &xcb_render_id);
    if (!render || !render->present)
        return 0;
    const auto formats =
        xcbReply(xcb_render_query_pict_formats_reply, m_connection, xcb_render_query_pict_formats(m_connection));
    if (!formats)
        return 0;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats.get()); it.rem;
         xcb_render_pictforminfo_next(&it)) {
        const xcb_render_directformat_t &direct = it.data->direct;
        if (it.data->type == XCB_RENDER_PICT_TYPE_DIRECT && it.data->depth == 32 && direct.alpha_shift == 24
            && direct.alpha_mask == 0xff && direct.red_shift == 16 && direct.red_mask == 0xff && direct.green_shift == 8
            && direct.green_mask == 0xff && direct.blue_shift == 0 && direct.blue_mask == 0xff)
            m_argbFormat = it.data->id;
    }
    return m_argbFormat;
}

// The picture becomes an ARGB cursor of the Render extension, made afresh each time: a
// pixmap, a picture on it, and the cursor, after which only the cursor is kept.
void X11PointerGrab::setPicture(const QImage &picture, QPoint hotSpot)
{
    const uint32_t format = picture.isNull() ? 0 : argbFormat();
    uint32_t cursor = XCB_NONE;
    if (format && QRect(QPoint(), picture.size()).contains(hotSpot)) {
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const auto width = static_cast<uint16_t>(argb.width());
        const auto height = static_cast<uint16_t>(argb.height());
        const uint32_t pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, 32, pixmap, m_root, width, height);
        const uint32_t gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, gc, pixmap, 0, nullptr);
        // A request holds at most this many bytes, so a large picture goes in bands of rows.
        const uint32_t requestBytes = xcb_get_maximum_request_length(m_connection) * 4u - 64u;
        const int bandRows = std::max(1, static_cast<int>(requestBytes / uint32_t(argb.bytesPerLine())));
        for (int top = 0; top < height; top += bandRows) {
            const int rows = std::min(bandRows, height - top);
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, static_cast<uint16_t>(rows), 0,
                          static_cast<int16_t>(top), 0, 32, static_cast<uint32_t>(rows * argb.bytesPerLine()),
                          argb.constScanLine(top));
        }
        const uint32_t renderPicture = xcb_generate_id(m_connection);
        xcb_render_create_picture(m_connection, renderPicture, pixmap, format, 0, nullptr);
        cursor = xcb_generate_id(m_connection);
        xcb_render_create_cursor(m_connection, cursor, renderPicture, static_cast<uint16_t>(hotSpot.x()),
                                 static_cast<uint16_t>(hotSpot.y()));
        xcb_render_free_picture(m_connection, renderPicture);
        xcb_free_gc(m_connection, gc);
        xcb_free_pixmap(m_connection, pixmap);
    }
    if (m_grabbed)
        xcb_change_active_pointer_grab(m_connection, cursor, XCB_CURRENT_TIME, grabbedPointerEvents);
    releaseCursor();
    m_cursor = cursor;
    xcb_flush(m_connection);
}

void X11PointerGrab::releaseCursor()
{
    if (m_cursor != XCB_NONE)
        xcb_free_cursor(m_connection, m_cursor);
    m_cursor = XCB_NONE;
}
