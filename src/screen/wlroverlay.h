#pragma once

#include "screen/wlrdisplay.h"
#include "screen/wlrshmbuffer.h"

#include <QKeyCombination>
#include <QObject>
#include <QPointF>
#include <QRect>

#include <array>
#include <memory>
#include <optional>
#include <vector>

struct zwlr_layer_surface_v1;

// A transparent surface over every output, above all windows, while the eyedropper samples:
// a Wayland client sees the pointer only over its own surfaces, so this is what tells where
// the pointer is anywhere on the desktop and takes the click that picks and the keys. The
// pointer's image is hidden over it, since compositors that draw the pointer into the
// picture would otherwise put it into every capture. It follows outputs that appear, move
// and go while it is shown.
class WlrOverlay : public QObject, private WlrInputHandler
{
    Q_OBJECT

public:
    explicit WlrOverlay(WlrDisplay &display, QObject *parent = nullptr);
    ~WlrOverlay() override;

    void show();
    void hide();
    bool isShown() const { return m_shown; }

    // The pointer is hidden, so a thin frame just outside the area the eyedropper reads
    // (logical coordinates) shows the user where that is. The frame never lies inside its
    // own area, but a later area may cover where it is: clear it from there before that
    // area is captured.
    void drawFrame(const QRect &area);
    void clearFrameFrom(const QRect &area);

    // The pointer's position in the desktop's logical coordinates and the output it is on,
    // once it has been over the overlay and while that output is there.
    std::optional<QPointF> pointerPosition() const;
    std::shared_ptr<const WlrOutput> pointerOutput() const;

Q_SIGNALS:
    void clicked();
    void cancelled();
    // A key other than Escape, pressed while the overlay has the keyboard.
    void keyTyped(QKeyCombination key);

private:
    struct Surface
    {
        uint32_t outputName = 0;
        wl_surface *surface = nullptr;
        zwlr_layer_surface_v1 *layerSurface = nullptr;
        // Two buffers, so one can be drawn while the compositor still reads the other.
        std::array<WlrShmBuffer, 2> buffers;
        std::array<QRect, 2> drawnFrame; // where each buffer holds a frame
        QRect shownFrame; // the frame of the buffer last committed
        QRect frame; // surface-local bounds of the frame wanted, if any
        WlrOverlay *overlay = nullptr;
    };

    void addSurface(const WlrOutput &output);
    void removeSurface(uint32_t outputName);
    void configure(Surface &surface, uint32_t serial, uint32_t width, uint32_t height);
    void closeSurface(Surface &surface);
    void destroySurface(Surface &surface);
    // Shows surface.frame: draws it into a buffer the compositor does not hold and commits.
    void commitFrame(Surface &surface);
    QPoint originOf(const Surface &surface) const;

    void pointerEntered(wl_surface *surface, uint32_t serial, double x, double y) override;
    void pointerLeft(wl_surface *surface) override;
    void pointerMoved(double x, double y) override;
    void buttonPressed(uint32_t button) override;
    void keyPressed(uint32_t keysym, Qt::KeyboardModifiers modifiers) override;

    static const struct zwlr_layer_surface_v1_listener layerSurfaceListener;

    WlrDisplay &m_display;
    bool m_shown = false;
    std::vector<std::unique_ptr<Surface>> m_surfaces;
    std::optional<uint32_t> m_pointerOutputName;
    QPointF m_pointerLocal;
};
