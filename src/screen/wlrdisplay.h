#pragma once

#include "views/outputmapping.h"

#include <QObject>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;
struct wl_compositor;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// One output of the desktop and where it lies in the desktop's logical coordinates. Shared,
// so that a capture under way keeps the outputs it reads even when one goes meanwhile.
struct WlrOutput
{
    WlrOutput() = default;
    WlrOutput(const WlrOutput &) = delete;
    WlrOutput &operator=(const WlrOutput &) = delete;
    ~WlrOutput();

    wl_output *output = nullptr;
    zxdg_output_v1 *xdgOutput = nullptr;
    uint32_t registryName = 0; // never reused by the compositor, so it names the output
    QRect logical;
    int scale = 1; // the whole scale that buffers drawn for the output take
    QSize mode; // of the current mode, in the buffer's orientation; empty until announced
    pigmora::OutputTransform transform = pigmora::OutputTransform::Normal;

    // How logical points land on the device pixels and in the buffer, at the output's real,
    // possibly fractional, scale and with its transform.
    pigmora::OutputGeometry geometry() const;
};

using WlrOutputs = std::vector<std::shared_ptr<WlrOutput>>;

// Receives the pointer and keyboard events of the seat; positions are surface-local.
class WlrInputHandler
{
public:
    virtual void pointerEntered(wl_surface *surface, uint32_t serial, double x, double y) = 0;
    virtual void pointerLeft(wl_surface *surface) = 0;
    virtual void pointerMoved(double x, double y) = 0;
    virtual void buttonPressed(uint32_t button) = 0;
    // `keysym` is the key's symbol under the keyboard's own keymap; `modifiers` are those
    // held, as Qt names them.
    virtual void keyPressed(uint32_t keysym, Qt::KeyboardModifiers modifiers) = 0;

protected:
    ~WlrInputHandler() = default;
};

// A private connection to a wlroots compositor beside Qt's own, dispatched from Qt's event
// loop. It exists only where the compositor offers output region capture and layer surfaces,
// which is how a wlroots desktop is recognised. Once the connection fails it stays broken:
// connectionLost() says so once, and its owner drops it.
class WlrDisplay : public QObject
{
    Q_OBJECT

public:
    // Null when there is no Wayland compositor or it lacks one of the needed globals.
    static std::unique_ptr<WlrDisplay> connectToCompositor();
    ~WlrDisplay() override;

    wl_display *display() const { return m_display; }
    wl_compositor *compositor() const { return m_compositor; }
    wl_shm *shm() const { return m_shm; }
    wl_pointer *pointer() const { return m_pointer; }
    zwlr_screencopy_manager_v1 *screencopy() const { return m_screencopy; }
    uint32_t screencopyVersion() const { return m_screencopyVersion; }
    zwlr_layer_shell_v1 *layerShell() const { return m_layerShell; }
    // Events dispatched during any call may change this list: iterate over a copy.
    const WlrOutputs &outputs() const { return m_outputs; }
    std::shared_ptr<WlrOutput> output(uint32_t registryName) const;

    void setInputHandler(WlrInputHandler *handler) { m_inputHandler = handler; }

    // Sends the queued requests, waits at most `timeoutMs` for events and dispatches them.
    // False when nothing arrived in time or the connection is broken.
    bool dispatchOnce(int timeoutMs);
    // Waits until the compositor has handled every request sent so far. A compositor that
    // does not answer within a second counts as stuck: the connection is broken then.
    bool roundtrip();
    bool isBroken() const { return m_broken; }
    // Counts the connection as broken, for a compositor that has stopped answering.
    void giveUp() { fail(); }

Q_SIGNALS:
    // Emitted while events are dispatched; an output's place and scale arrive later.
    void outputAdded(uint32_t registryName);
    void outputRemoved(uint32_t registryName);
    // Emitted once, from within a call on this connection: delete it only later.
    void connectionLost();

private:
    explicit WlrDisplay(wl_display *display);
    void readEvents();
    // Every failure of the connection ends here.
    bool fail();
    void bindGlobal(uint32_t name, const char *interface, uint32_t version);
    void removeGlobal(uint32_t name);
    void addOutput(uint32_t name, uint32_t version);
    void watchOutput(WlrOutput &output);
    void setSeatCapabilities(uint32_t capabilities);
    void loadKeymap(int fd, uint32_t size);
    void pressKey(uint32_t key);
    void setModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

    static const struct wl_registry_listener registryListener;
    static const struct wl_seat_listener seatListener;
    static const struct wl_pointer_listener pointerListener;
    static const struct wl_keyboard_listener keyboardListener;
    static const struct wl_output_listener outputListener;
    static const struct zxdg_output_v1_listener xdgOutputListener;

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_compositor *m_compositor = nullptr;
    wl_shm *m_shm = nullptr;
    wl_seat *m_seat = nullptr;
    wl_pointer *m_pointer = nullptr;
    wl_keyboard *m_keyboard = nullptr;
    zxdg_output_manager_v1 *m_xdgOutputManager = nullptr;
    zwlr_screencopy_manager_v1 *m_screencopy = nullptr;
    uint32_t m_screencopyVersion = 0;
    zwlr_layer_shell_v1 *m_layerShell = nullptr;
    WlrOutputs m_outputs;
    WlrInputHandler *m_inputHandler = nullptr;
    std::unique_ptr<xkb_context, void (*)(xkb_context *)> m_xkbContext;
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap *)> m_keymap;
    std::unique_ptr<xkb_state, void (*)(xkb_state *)> m_keyState;
    QSocketNotifier *m_notifier = nullptr;
    bool m_broken = false;
};
