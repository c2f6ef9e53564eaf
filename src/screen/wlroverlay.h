#pragma once

#include "screen/wlrdisplay.h"
#include "screen/wlrpointerimage.h"
#include "screen/wlrshmbuffer.h"

#include <QImage>
#include <QKeyCombination>
#include <QObject>
#include <QPointF>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

struct zwlr_layer_surface_v1;

// A transparent surface over every output, above all windows, while the eyedropper samples:
// a Wayland client sees the pointer only over its own surfaces, so this is what tells where
// the pointer is anywhere on the desktop and takes the click that picks and the keys.
// Compositors that draw the pointer into the picture put it into every capture, so over the
// overlay the pointer's image never covers the area the eyedropper reads: it is a ring just
// outside that area, or a picture of the caller's own, or nothing. It follows outputs that
// appear, move and go while it is shown.
class WlrOverlay : public QObject, private WlrInputHandler
{
    Q_OBJECT

public:
    explicit WlrOverlay(WlrDisplay &display, QObject *parent = nullptr);
    ~WlrOverlay() override;

    void show();
    void hide();
    bool isShown() const { return m_shown; }

    // The area the eyedropper reads, in device pixels of the pointer's output counted from
    // the pointer's device pixel (so it contains (0, 0)); a null area hides the pointer. The
    // pointer's image is then a ring `gap` device pixels outside it, which the compositor
    // moves with the pointer: only a new area or gap (another zoom, scale or speed) sends a
    // new image.
    void setSampledArea(const QRect &area, int gap);
    // In place of the ring, `picture` (device pixels of the pointer's output) with `hotSpot`
    // on the pointer's device pixel, until a null picture gives the ring back or the overlay
    // is hidden.
    void setPointerPicture(const QImage &picture, QPoint hotSpot);

    // The pointer's position in the desktop's logical coordinates and the output it is on,
    // once it has been over the overlay and while that output is there.
    std::optional<QPointF> pointerPosition() const;
    std::shared_ptr<const WlrOutput> pointerOutput() const;

Q_SIGNALS:
    // A button was pressed (as Qt names it; one Qt has no name for is Qt::ExtraButton24)
    // with the pointer at `position`, in the desktop's logical coordinates.
    void clicked(Qt::MouseButton button, QPointF position);
    void cancelled();
    // A key other than Escape, pressed while the overlay has the keyboard.
    void keyTyped(QKeyCombination key);

private:
    struct Surface
    {
        uint32_t outputName = 0;
        wl_surface *surface = nullptr;
        zwlr_layer_surface_v1 *layerSurface = nullptr;
        WlrShmBuffer buffer; // transparent; it only maps the surface
        WlrOverlay *overlay = nullptr;
    };

    void addSurface(const WlrOutput &output);
    void removeSurface(uint32_t outputName);
    void configure(Surface &surface, uint32_t serial, uint32_t width, uint32_t height);
    void closeSurface(Surface &surface);
    void destroySurface(Surface &surface);
    // Gives the pointer the image that is wanted now.
    void showPointerImage();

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
    int m_pointerScale = 1; // of the output the pointer last entered
    WlrPointerImage m_pointerImage;
    QRect m_sampledArea;
    int m_ringGap = 0;
    QImage m_ring; // drawn for m_ringArea and m_ringGap at m_ringScale, hot spot at m_ringHotSpot
    QRect m_ringArea;
    int m_ringDrawnGap = 0;
    int m_ringScale = 0;
    QPoint m_ringHotSpot;
    QImage m_picture;
    QPoint m_pictureHotSpot;
};
