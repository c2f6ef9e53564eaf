/*
 * Reads the pointer and copies screen regions with Qt's own functions, converting between Qt's
 * logical pixels and device pixels. A capture starts as a black image, and each screen that
 * overlaps the rectangle paints its part into it.
 */
#include "screen/qtscreen.h"

#include "screen/logicalpixels.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cmath>

namespace {

QScreen *screenNear(QPoint position)
{
    if (QScreen *screen = QGuiApplication::screenAt(position))
        return screen;
    // Reached when the position lies on no screen, such as in a gap between displays; null when
    // there is no screen at all.
    return QGuiApplication::primaryScreen();
}

} // namespace

std::optional<PointerReading> QtScreenAccess::readPointer()
{
    const QPoint position = QCursor::pos();
    const QScreen *screen = screenNear(position);
    if (!screen)
        return PointerReading{position, position};
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    // Only the offset within the screen is scaled, not the screen's origin. With the origin at
    // (1920, 0) and a ratio of 1.5, position (2020, 100) gives pixel (2070, 150).
    return PointerReading{
        origin + QPoint(qRound((position.x() - origin.x()) * ratio), qRound((position.y() - origin.y()) * ratio)),
        position};
}

PointerReading QtScreenAccess::readingAt(QPointF logicalPosition)
{
    return readingOfLogicalPosition(logicalPosition);
}

QRect QtScreenAccess::displayAt(QPoint pixel) const
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (deviceRectOf(screen).contains(pixel))
            return deviceRectOf(screen);
    }
    return {};
}

QImage QtScreenAccess::capture(const QRect &rect)
{
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect device = deviceRectOf(screen);
        const QRect shown = rect & device;
        if (shown.isEmpty())
            continue;
        // grabWindow takes logical pixels relative to the screen and scales them itself;
        // ask for a logical rectangle that covers the device one with a margin.
        const qreal ratio = screen->devicePixelRatio();
        // Rounded outwards. At ratio 1.5, device columns 10 to 19 give left 6 and right 14, so 9
        // logical columns are asked for, starting at device column 9.
        const int left = static_cast<int>(std::floor((shown.x() - device.x()) / ratio));
        const int top = static_cast<int>(std::floor((shown.y() - device.y()) / ratio));
        const int right = static_cast<int>(std::ceil((shown.right() + 1 - device.x()) / ratio));
        const int bottom = static_cast<int>(std::ceil((shown.bottom() + 1 - device.y()) / ratio));
        const QImage grabbed = screen->grabWindow(0, left, top, right - left + 1, bottom - top + 1)
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
        if (grabbed.isNull())
            continue;
        const QPoint grabbedOrigin = device.topLeft() + QPoint(qRound(left * ratio), qRound(top * ratio));
        // Limited to what was really grabbed; the rest stays black.
        const QRect available = shown & QRect(grabbedOrigin, grabbed.size());
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        QImage piece = grabbed.copy(QRect(available.topLeft() - grabbedOrigin, available.size()));
        // The grab may carry the screen's ratio, by which drawImage() would shrink it; at 1 each
        // pixel lands on one pixel.
        piece.setDevicePixelRatio(1);
        painter.drawImage(available.topLeft() - rect.topLeft(), piece);
    }
    return image;
}
