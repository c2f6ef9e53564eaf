#include "screen/logicalpixels.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// A position computed back from a whole device pixel may come out a hair below it.
constexpr double roundingSlack = 1e-6;

// The screen a position lies on, else the nearest. Its logical size is its device size
// scaled down, unrounded, so a position on its last device pixel is on it.
const QScreen *screenNear(QPointF position)
{
    const QScreen *nearest = nullptr;
    qreal nearestDistance = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRectF logical(screen->geometry().topLeft(),
                             QSizeF(deviceRectOf(screen).size()) / screen->devicePixelRatio());
        const QPointF outside(std::max({logical.left() - position.x(), position.x() - logical.right(), 0.0}),
                              std::max({logical.top() - position.y(), position.y() - logical.bottom(), 0.0}));
        const qreal distance = outside.manhattanLength();
        if (!nearest || distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

QRect deviceRectOf(const QScreen *screen)
{
    const QRect logical = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    return {logical.topLeft(), QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio))};
}

PointerReading readingOfDevicePixel(QPoint pixel)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (deviceRectOf(screen).contains(pixel)) {
            const QPoint origin = screen->geometry().topLeft();
            return {pixel, origin + (pixel - origin) / screen->devicePixelRatio()};
        }
    }
    return {pixel, pixel};
}

PointerReading readingOfLogicalPosition(QPointF position)
{
    const QScreen *screen = screenNear(position);
    if (!screen)
        return {position.toPoint(), position.toPoint()};
    const QPointF origin = screen->geometry().topLeft();
    const QPointF device = origin + (position - origin) * screen->devicePixelRatio();
    return {QPoint(int(std::floor(device.x() + roundingSlack)), int(std::floor(device.y() + roundingSlack))),
            position.toPoint()};
}
