/*
 * Keeps a separate Wayland connection, collects the compositor's globals, outputs and seat from
 * it, and passes input on to a handler. Events enter through readEvents(), woken by Qt's event
 * loop, or through dispatchOnce() and roundtrip() when a caller waits; both dispatch into the
 * static listener tables, which call back into the WlrDisplay or WlrOutput given as their data.
 * Binding a global during one round trip makes its own events arrive in the next, so connecting
 * takes two. Any connection error goes through fail(), after which the reading methods return
 * early.
 */
#include "screen/wlrdisplay.h"

#include "screen/screenlog.h"

#include <wayland/wlr-layer-shell-unstable-v1-client.h>
#include <wayland/wlr-screencopy-unstable-v1-client.h>
#include <wayland/xdg-output-unstable-v1-client.h>

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-names.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keymaps are some tens of kilobytes; a larger size is not one.
constexpr uint32_t MaxKeymapSize = 4 * 1024 * 1024;
// A compositor answers a round trip within milliseconds; this only bounds a stuck one.
constexpr int RoundtripTimeoutMs = 1000;

// libwayland aborts when an event arrives whose listener slot is null, so unused events need a
// function too. The template arguments give it the exact signature of the slot.
template <typename... Args>
void ignoreEvent(void *, Args...)
{ }

WlrDisplay *self(void *data)
{
    return static_cast<WlrDisplay *>(data);
}

} // namespace

// As in all the tables below, the entries stand in the protocol's event order and are matched by
// position alone.
const wl_registry_listener WlrDisplay::registryListener = {
    [](void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version) {
        self(data)->bindGlobal(name, interface, version);
    },
    [](void *data, wl_registry *, uint32_t name) { self(data)->removeGlobal(name); },
};

const wl_seat_listener WlrDisplay::seatListener = {
    [](void *data, wl_seat *, uint32_t capabilities) { self(data)->setSeatCapabilities(capabilities); },
    ignoreEvent<wl_seat *, const char *>,
};

// The handler is looked up for each event, since it may be unset. Coordinates come as fixed-point
// numbers with 8 fractional bits: a raw 2688 is 2688 / 256 = 10.5. Button releases and scrolling
// are not passed on.
const wl_pointer_listener WlrDisplay::pointerListener = {
    [](void *data, wl_pointer *, uint32_t serial, wl_surface *surface, wl_fixed_t x, wl_fixed_t y) {
        if (auto *handler = self(data)->m_inputHandler)
            handler->pointerEntered(surface, serial, wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void *data, wl_pointer *, uint32_t, wl_surface *surface) {
        if (auto *handler = self(data)->m_inputHandler)
            handler->pointerLeft(surface);
    },
    [](void *data, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        if (auto *handler = self(data)->m_inputHandler)
            handler->pointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    [](void *data, wl_pointer *, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        if (auto *handler = self(data)->m_inputHandler; handler && state == WL_POINTER_BUTTON_STATE_PRESSED)
            handler->buttonPressed(button);
    },
    ignoreEvent<wl_pointer *, uint32_t, uint32_t, wl_fixed_t>,
    ignoreEvent<wl_pointer *>,
    ignoreEvent<wl_pointer *, uint32_t>,
    ignoreEvent<wl_pointer *, uint32_t, uint32_t>,
    ignoreEvent<wl_pointer *, uint32_t, int32_t>,
    ignoreEvent<wl_pointer *, uint32_t, int32_t>,
};

const wl_keyboard_listener WlrDisplay::keyboardListener = {
    [](void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size) {
        // A keymap in another format is skipped and leaves the one loaded before in use.
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
            self(data)->loadKeymap(fd, size);
        // The receiver owns the descriptor, so it is closed whether or not the keymap was used;
        // loadKeymap() keeps no reference to it.
        close(fd);
    },
    ignoreEvent<wl_keyboard *, uint32_t, wl_surface *, wl_array *>,
    ignoreEvent<wl_keyboard *, uint32_t, wl_surface *>,
    [](void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
            self(data)->pressKey(key);
    },
    [](void *data, wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
        self(data)->setModifiers(depressed, latched, locked, group);
    },
    ignoreEvent<wl_keyboard *, int32_t, int32_t>,
};

// The data here is the WlrOutput, not the display, so self() must not be used. A scale below 1 is
// raised to 1, so geometry() never multiplies by zero.
const wl_output_listener WlrDisplay::outputListener = {
    [](void *data, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
       int32_t transform) {
        // A number outside the protocol's range falls back to Normal. Those inside are cast
        // unchanged, which relies on both enums numbering the transforms alike.
        const bool known = transform >= WL_OUTPUT_TRANSFORM_NORMAL && transform <= WL_OUTPUT_TRANSFORM_FLIPPED_270;
        static_cast<WlrOutput *>(data)->transform =
            known ? pigmora::OutputTransform(transform) : pigmora::OutputTransform::Normal;
    },
    [](void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t) {
        // An output may list several modes; just the one in use counts.
        if (flags & WL_OUTPUT_MODE_CURRENT)
            static_cast<WlrOutput *>(data)->mode = QSize(width, height);
    },
    ignoreEvent<wl_output *>,
    [](void *data, wl_output *, int32_t factor) { static_cast<WlrOutput *>(data)->scale = std::max(factor, 1); },
    ignoreEvent<wl_output *, const char *>,
    ignoreEvent<wl_output *, const char *>,
};

// Position and size come as separate events. Each setter leaves the other half of the rectangle
// alone, so their order does not matter.
const zxdg_output_v1_listener WlrDisplay::xdgOutputListener = {
    [](void *data, zxdg_output_v1 *, int32_t x, int32_t y) {
        static_cast<WlrOutput *>(data)->logical.moveTopLeft(QPoint(x, y));
    },
    [](void *data, zxdg_output_v1 *, int32_t width, int32_t height) {
        static_cast<WlrOutput *>(data)->logical.setSize(QSize(width, height));
    },
    ignoreEvent<zxdg_output_v1 *>,
    ignoreEvent<zxdg_output_v1 *, const char *>,
    ignoreEvent<zxdg_output_v1 *, const char *>,
};

// The logical size is already turned by the transform, while the mode is not. Without a mode, a
// logical 1080 by 1920 at scale 2 gives 2160 by 3840, and a transform that swaps the axes turns
// that into 3840 by 2160. An announced mode is taken as it is.
pigmora::OutputGeometry WlrOutput::geometry() const
{
    pigmora::OutputGeometry geometry;
    geometry.logical = {logical.x(), logical.y(), logical.width(), logical.height()};
    geometry.transform = transform;
    // Without a mode, the whole scale is the best guess.
    QSize buffer = mode.isEmpty() ? logical.size() * scale : mode;
    if (mode.isEmpty() && pigmora::swapsAxes(transform))
        buffer.transpose();
    geometry.modeWidth = buffer.width();
    geometry.modeHeight = buffer.height();
    return geometry;
}

// The xdg output is derived from the wl_output and goes first. Both are proxies of the display
// connection, so the last holder has to let go while that is still open.
WlrOutput::~WlrOutput()
{
    if (xdgOutput)
        zxdg_output_v1_destroy(xdgOutput);
    if (output)
        wl_output_destroy(output);
}

std::unique_ptr<WlrDisplay> WlrDisplay::connectToCompositor()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        qCDebug(lcScreen) << "wlroots: cannot connect to the Wayland display" << qgetenv("WAYLAND_DISPLAY");
        return nullptr;
    }
    // From here the object owns the display, so each early return below also disconnects.
    std::unique_ptr<WlrDisplay> connection(new WlrDisplay(display));
    // The first round trip announces the globals, the second the outputs' positions.
    if (!connection->roundtrip() || !connection->roundtrip()) {
        qCDebug(lcScreen) << "wlroots: the connection broke while the compositor listed its globals";
        return nullptr;
    }
    // All six globals are required; the log names the ones that were not bound.
    if (!connection->m_compositor || !connection->m_shm || !connection->m_seat || !connection->m_screencopy
        || !connection->m_layerShell || !connection->m_xdgOutputManager) {
        qCDebug(lcScreen).nospace() << "wlroots: the compositor does not offer"
                                    << (connection->m_compositor ? "" : " wl_compositor")
                                    << (connection->m_shm ? "" : " wl_shm") << (connection->m_seat ? "" : " wl_seat")
                                    << (connection->m_screencopy ? "" : " zwlr_screencopy_manager_v1")
                                    << (connection->m_layerShell ? "" : " zwlr_layer_shell_v1")
                                    << (connection->m_xdgOutputManager ? "" : " zxdg_output_manager_v1");
        return nullptr;
    }
    return connection;
}

WlrDisplay::WlrDisplay(wl_display *display)
    : m_display(display)
    , m_xkbContext(xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref)
    , m_keymap(nullptr, xkb_keymap_unref)
    , m_keyState(nullptr, xkb_state_unref)
{
    // The listener is attached before anything is dispatched, so no announcement is missed. The
    // request itself goes out with the first flush, in dispatchOnce().
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WlrDisplay::readEvents);
}

WlrDisplay::~WlrDisplay()
{
    // Proxies must be destroyed before the connection they belong to, so the outputs go first and
    // the disconnect comes last.
    m_outputs.clear();
    if (m_keyboard)
        wl_keyboard_destroy(m_keyboard);
    if (m_pointer)
        wl_pointer_destroy(m_pointer);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_screencopy)
        zwlr_screencopy_manager_v1_destroy(m_screencopy);
    if (m_layerShell)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_xdgOutputManager)
        zxdg_output_manager_v1_destroy(m_xdgOutputManager);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

// Null for a name that was never an output or whose output has been removed.
std::shared_ptr<WlrOutput> WlrDisplay::output(uint32_t registryName) const
{
    for (const auto &output : m_outputs) {
        if (output->registryName == registryName)
            return output;
    }
    return nullptr;
}

// Sends a sync request, which the compositor answers after the requests before it, and dispatches
// until that answer sets the flag. Unlike wl_display_roundtrip(), this cannot wait forever.
bool WlrDisplay::roundtrip()
{
    if (m_broken)
        return false;
    bool answered = false;
    static const wl_callback_listener syncListener = {
        [](void *data, wl_callback *, uint32_t) { *static_cast<bool *>(data) = true; },
    };
    wl_callback *sync = wl_display_sync(m_display);
    wl_callback_add_listener(sync, &syncListener, &answered);
    const QDeadlineTimer deadline(RoundtripTimeoutMs);
    // The deadline covers the whole loop: if the first dispatch takes 300 ms, the next may wait
    // 700 ms at most.
    while (!answered && !m_broken && !deadline.hasExpired())
        dispatchOnce(int(deadline.remainingTime()));
    // The callback holds a pointer to the local flag, so it must be gone before this returns, or a
    // late answer would write to a dead stack frame.
    wl_callback_destroy(sync);
    if (!answered) {
        qCDebug(lcScreen) << "wlroots: the compositor did not answer a round trip";
        // If a dispatch has already failed, this just returns false without a second signal.
        return fail();
    }
    return true;
}

// Follows libwayland's reading protocol: a successful prepare_read must be matched by exactly one
// read_events or cancel_read. When events are already queued, prepare_read refuses; those are then
// dispatched at once, without touching the socket.
bool WlrDisplay::dispatchOnce(int timeoutMs)
{
    if (m_broken)
        return false;
    // After a fatal error the queue is never drained, so a failed dispatch must end here.
    if (wl_display_prepare_read(m_display) != 0)
        return wl_display_dispatch_pending(m_display) >= 0 || fail();
    // The requests have to leave before the wait, or the compositor would have nothing to answer.
    // EAGAIN means that the socket is full; the rest stays queued for a later flush.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(m_display);
        return fail();
    }
    pollfd socket{wl_display_get_fd(m_display), POLLIN, 0};
    // Covers a timeout as well as a poll interrupted by a signal; neither breaks the connection.
    if (poll(&socket, 1, timeoutMs) <= 0) {
        wl_display_cancel_read(m_display);
        return false;
    }
    // read_events ends the prepared read even when it fails, so no cancel is needed here.
    if (wl_display_read_events(m_display) < 0)
        return fail();
    return wl_display_dispatch_pending(m_display) >= 0 || fail();
}

void WlrDisplay::readEvents()
{
    if (m_broken)
        return;
    // Reading is allowed only with an empty queue, so leftover events are dispatched until
    // prepare_read accepts. A failed dispatch has to leave the loop, since the queue would then
    // never empty.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            fail();
            return;
        }
    }
    // There is no poll here, because the notifier has seen data. If a dispatchOnce() took it
    // meanwhile, the read finds nothing and returns without an error.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0) {
        fail();
        return;
    }
    // Sends what the listeners requested while handling these events, instead of leaving it until
    // the next dispatch.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN)
        fail();
}

bool WlrDisplay::fail()
{
    if (!m_broken) {
        // Set before the signal, so that calls made from its slots see the broken state and do not
        // emit again.
        m_broken = true;
        // A closed socket keeps reporting itself readable and would wake the event loop without
        // end.
        m_notifier->setEnabled(false);
        Q_EMIT connectionLost();
    }
    // The constant false lets callers write "return fail()" or "|| fail()".
    return false;
}

void WlrDisplay::bindGlobal(uint32_t name, const char *interface, uint32_t version)
{
    // Binding above the offered version is a protocol error, and binding above the highest one
    // known here could bring events the listener tables have no slot for. A seat offered at
    // version 9 is bound at 5, one offered at 3 is bound at 3.
    const auto bind = [&](const wl_interface &type, uint32_t highest) {
        return wl_registry_bind(m_registry, name, &type, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        m_compositor = static_cast<wl_compositor *>(bind(wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        m_shm = static_cast<wl_shm *>(bind(wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !m_seat) {
        // Only the first seat is taken; later ones are ignored.
        m_seat = static_cast<wl_seat *>(bind(wl_seat_interface, 5));
        wl_seat_add_listener(m_seat, &seatListener, this);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        addOutput(name, version);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        m_xdgOutputManager = static_cast<zxdg_output_manager_v1 *>(bind(zxdg_output_manager_v1_interface, 3));
        // Outputs announced before the manager get their xdg output now, later ones in
        // addOutput(), so the order of the globals does not matter.
        for (const auto &output : m_outputs)
            watchOutput(*output);
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        // The same minimum as bind() uses, kept so that callers can tell what the bound object
        // supports.
        m_screencopyVersion = std::min(version, 3u);
        m_screencopy = static_cast<zwlr_screencopy_manager_v1 *>(bind(zwlr_screencopy_manager_v1_interface, 3));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        m_layerShell = static_cast<zwlr_layer_shell_v1 *>(bind(zwlr_layer_shell_v1_interface, 4));
    }
}

void WlrDisplay::addOutput(uint32_t name, uint32_t version)
{
    auto output = std::make_shared<WlrOutput>();
    output->registryName = name;
    output->output =
        static_cast<wl_output *>(wl_registry_bind(m_registry, name, &wl_output_interface, std::min(version, 2u)));
    // The raw pointer stays valid when m_outputs reallocates, because the list moves only shared
    // pointers. It cannot outlive the output either, as the destructor of WlrOutput destroys the
    // proxy.
    wl_output_add_listener(output->output, &outputListener, output.get());
    watchOutput(*output);
    // Added before the signal, so a slot can already look the output up by its name.
    m_outputs.push_back(std::move(output));
    Q_EMIT outputAdded(name);
}

// Does nothing while the manager is missing or when the output is already watched, so both callers
// may call it freely.
void WlrDisplay::watchOutput(WlrOutput &output)
{
    if (m_xdgOutputManager && !output.xdgOutput) {
        output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(m_xdgOutputManager, output.output);
        zxdg_output_v1_add_listener(output.xdgOutput, &xdgOutputListener, &output);
    }
}

void WlrDisplay::removeGlobal(uint32_t name)
{
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(),
                                    [name](const auto &output) { return output->registryName == name; });
    // The name may belong to another kind of global; the removal of those is not tracked.
    if (found == m_outputs.end())
        return;
    // By the time of the signal output(name) no longer finds it, though holders of the shared
    // pointer keep the object.
    m_outputs.erase(found);
    Q_EMIT outputRemoved(name);
}

// Each event carries the full set of capabilities, so it is compared with the devices held. With
// pointer 1 and keyboard 2, a value of 3 creates both, and a following 2 destroys the pointer and
// keeps the keyboard.
void WlrDisplay::setSeatCapabilities(uint32_t capabilities)
{
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (hasPointer && !m_pointer) {
        m_pointer = wl_seat_get_pointer(m_seat);
        wl_pointer_add_listener(m_pointer, &pointerListener, this);
    } else if (!hasPointer && m_pointer) {
        wl_pointer_destroy(m_pointer);
        // Nulled so that a returning pointer is created anew and the destructor does not destroy
        // this one twice.
        m_pointer = nullptr;
    }
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasKeyboard && !m_keyboard) {
        m_keyboard = wl_seat_get_keyboard(m_seat);
        wl_keyboard_add_listener(m_keyboard, &keyboardListener, this);
    } else if (!hasKeyboard && m_keyboard) {
        wl_keyboard_destroy(m_keyboard);
        m_keyboard = nullptr;
    }
}

// Drops the old keymap first, so after any failure below there is no key state and pressKey()
// ignores keys rather than reading them with an outdated layout.
void WlrDisplay::loadKeymap(int fd, uint32_t size)
{
    m_keyState.reset();
    m_keymap.reset();
    // A size past the file's end would fault on reading.
    struct stat file;
    if (!m_xkbContext || size == 0 || size > MaxKeymapSize || fstat(fd, &file) != 0 || off_t(size) > file.st_size)
        return;
    void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED)
        return;
    // The size normally counts a closing null byte, which is not part of the text; strnlen()
    // leaves it out and stays within the mapping if there is none. Text that does not compile
    // gives a null keymap.
    m_keymap.reset(xkb_keymap_new_from_buffer(m_xkbContext.get(), static_cast<const char *>(text),
                                              strnlen(static_cast<const char *>(text), size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS));
    // The compiled keymap does not refer to the text any more.
    munmap(text, size);
    if (m_keymap)
        m_keyState.reset(xkb_state_new(m_keymap.get()));
}

void WlrDisplay::pressKey(uint32_t key)
{
    if (!m_inputHandler || !m_keyState)
        return;
    const auto held = [this](const char *modifier) {
        // The result is 1 for active, 0 for inactive and -1 for a modifier the keymap lacks;
        // without the comparison, -1 would count as held.
        return xkb_state_mod_name_is_active(m_keyState.get(), modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, held(XKB_MOD_NAME_SHIFT));
    modifiers.setFlag(Qt::ControlModifier, held(XKB_MOD_NAME_CTRL));
    modifiers.setFlag(Qt::AltModifier, held(XKB_MOD_NAME_ALT));
    // Wayland sends evdev codes; XKB numbers them 8 higher.
    m_inputHandler->keyPressed(xkb_state_key_get_one_sym(m_keyState.get(), key + 8), modifiers);
}

// The key state changes only here, not on key presses, because the compositor does the tracking
// and sends the outcome. It sends a single layout number, which is passed as the locked layout
// with the other two at 0, so their sum is that number.
void WlrDisplay::setModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group)
{
    if (m_keyState)
        xkb_state_update_mask(m_keyState.get(), depressed, latched, locked, 0, 0, group);
}
