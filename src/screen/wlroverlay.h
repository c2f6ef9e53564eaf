#pragma once

#include "screen/wlrdisplay.h"
#include "screen/wlrshmbuffer.h"

#include <QObject>
#include <QPointF>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

struct zwlr_layer_surface_v1;

// A transparent surface over every output, above all windows, while the eyedropper samples:
// a Wayland client sees the pointer only over its own surfaces, so this is what tells where
// the pointer is anywhere on the desktop and takes the click that picks and the Escape that
// cancels. The pointer's image is hidden over it, since compositors that draw the pointer
// into the picture would otherwise put it into every capture.
class WlrOverlay : public QObject, private WlrInputHandler
{
    Q_OBJECT

public:
    explicit WlrOverlay(WlrDisplay &display, QObject *parent = nullptr);
    ~WlrOverlay() override;

    void show();
    void hide();
    bool isShown() const { return !m_surfaces.empty(); }

    // The pointer is hidden, so a thin frame just outside the area the eyedropper reads
    // (logical coordinates) shows the user where that is. The frame never lies inside its
    // own area, but a later area may cover where it is: clear it from there before that
    // area is captured.
    void drawFrame(const QRect &area);
    void clearFrameFrom(const QRect &area);

    // The pointer's position in the desktop's logical coordinates, once it has been over the
    // overlay, and the output it is on (which may have gone since).
    std::optional<QPointF> pointerPosition() const;
    const WlrOutput *pointerOutput() const { return m_pointerOutput; }

Q_SIGNALS:
    void clicked();
    void cancelled();

private:
    struct Surface
    {
        // Only compared, never read: an output can go while its surface waits to close.
        const WlrOutput *output = nullptr;
        QPoint origin; // the output's logical position when the surface was made
        wl_surface *surface = nullptr;
        zwlr_layer_surface_v1 *layerSurface = nullptr;
        WlrShmBuffer buffer;
        WlrOverlay *overlay = nullptr;
        QRect frame; // surface-local bounds of the frame on show, if any
    };

    void configure(Surface &surface, uint32_t serial, uint32_t width, uint32_t height);
    void destroySurface(Surface &surface);
    void paintFrame(Surface &surface, const QRect &bounds, bool visible);

    void pointerEntered(wl_surface *surface, uint32_t serial, double x, double y) override;
    void pointerLeft(wl_surface *surface) override;
    void pointerMoved(double x, double y) override;
    void buttonPressed(uint32_t button) override;
    void keyPressed(uint32_t keysym) override;

    static const struct zwlr_layer_surface_v1_listener layerSurfaceListener;

    WlrDisplay &m_display;
    std::vector<std::unique_ptr<Surface>> m_surfaces;
    const WlrOutput *m_pointerOutput = nullptr;
    QPointF m_pointerLocal;
    QPoint m_pointerOrigin;
};
