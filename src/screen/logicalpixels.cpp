#include "screen/logicalpixels.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// A position computed back from a whole device pixel may come out a hair below it.
constexpr double roundingSlack = 1e-6;

QScreen *screenNear(QPoint position)
{
    if (QScreen *screen = QGuiApplication::screenAt(position))
        return screen;
    return QGuiApplication::primaryScreen();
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
    const QScreen *screen = screenNear(position.toPoint());
    if (!screen)
        return {position.toPoint(), position.toPoint()};
    const QPointF origin = screen->geometry().topLeft();
    const QPointF device = origin + (position - origin) * screen->devicePixelRatio();
    return {QPoint(int(std::floor(device.x() + roundingSlack)), int(std::floor(device.y() + roundingSlack))),
            position.toPoint()};
}
