#include "views/imageview.h"

#include "views/bitmap24.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace {

// The pixel under the pointer. At a fractional scale factor the pointer lies inside a
// pixel rather than on its corner, and rounding would report the next pixel for half of
// the positions.
QPoint pixelAt(const QPointF &position)
{
    return {qFloor(position.x()), qFloor(position.y())};
}

// Qt hands the pointer over divided by the scale factor, so a pointer on a device pixel's
// edge may come back a hair short of it.
constexpr qreal roundingSlack = 1.0 / 1024;

// The device pixel of the window under a position in the window's logical coordinates.
int devicePixelAt(qreal windowPosition, qreal scale)
{
    return qFloor(windowPosition * scale + roundingSlack);
}

// The picture pixel that a stretched picture shows on device pixel `device` of the window,
// the picture's `pictureSize` pixels covering `size` logical pixels from logical `start`:
// the one under the device pixel's centre. The drawing and the mouse both ask this, so a
// click reports the pixel shown under it, whatever fraction of a device pixel the control
// starts on.
int shownPictureIndex(int device, qreal scale, int start, int size, int pictureSize)
{
    const qreal centre = (device + 0.5) / scale - start;
    return qFloor(centre * pictureSize / size);
}

} // namespace

ImageView::ImageView(QWidget *parent) : QWidget(parent) { }

void ImageView::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void ImageView::setPicture(const pigmora::Bitmap24 &bitmap)
{
    const QImage wrapped(reinterpret_cast<const uchar *>(bitmap.data()), bitmap.width(), bitmap.height(),
                         bitmap.width() * 3, QImage::Format_BGR888);
    setPicture(wrapped.copy());
}

void ImageView::setStretched(bool stretched)
{
    m_stretched = stretched;
    update();
}

QRect ImageView::deviceRect() const
{
    const qreal scale = devicePixelRatioF();
    const QPoint start = mapTo(window(), QPoint(0, 0));
    const QPoint topLeft(qRound(start.x() * scale), qRound(start.y() * scale));
    const QPoint end(qRound((start.x() + width()) * scale), qRound((start.y() + height()) * scale));
    return {topLeft, end - QPoint(1, 1)};
}

// The stretched picture in device pixels, each showing shownPictureIndex() of its place.
const QImage &ImageView::shownPicture()
{
    const QRect devices = deviceRect();
    const qreal scale = devicePixelRatioF();
    if (m_picture.cacheKey() == m_shownFrom && m_shownOn == devices && m_shown.devicePixelRatio() == scale)
        return m_shown;

    const QImage source = m_picture.convertToFormat(QImage::Format_RGB32);
    const QPoint start = mapTo(window(), QPoint(0, 0));
    const auto indexes = [&](int first, int count, int logicalStart, int logicalSize, int pictureSize) {
        std::vector<int> shown(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            shown[static_cast<std::size_t>(i)] = std::clamp(
                shownPictureIndex(first + i, scale, logicalStart, logicalSize, pictureSize), 0, pictureSize - 1);
        return shown;
    };
    const std::vector<int> columns = indexes(devices.left(), devices.width(), start.x(), width(), source.width());
    const std::vector<int> rows = indexes(devices.top(), devices.height(), start.y(), height(), source.height());

    QImage shown(devices.size(), QImage::Format_RGB32);
    for (int y = 0; y < devices.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(rows[static_cast<std::size_t>(y)]));
        auto *to = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < devices.width(); ++x)
            to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
    shown.setDevicePixelRatio(scale);
    m_shown = shown;
    m_shownFrom = m_picture.cacheKey();
    m_shownOn = devices;
    return m_shown;
}

QPoint ImageView::pictureIndexAt(const QMouseEvent &event) const
{
    if (!m_stretched || m_picture.isNull())
        return pixelAt(event.position());
    // The scene position, relative to the window, is the one Qt does not round to whole
    // logical pixels.
    const qreal scale = devicePixelRatioF();
    const QPoint start = mapTo(window(), QPoint(0, 0));
    const QPointF pointer = event.scenePosition();
    return {shownPictureIndex(devicePixelAt(pointer.x(), scale), scale, start.x(), width(), m_picture.width()),
            shownPictureIndex(devicePixelAt(pointer.y(), scale), scale, start.y(), height(), m_picture.height())};
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (!m_stretched) {
        painter.drawImage(0, 0, m_picture);
        return;
    }
    // Drawn one image pixel on one device pixel, from the whole device pixel where the
    // control begins.
    const QPointF start = mapTo(window(), QPointF(0, 0));
    painter.drawImage(QPointF(deviceRect().topLeft()) / devicePixelRatioF() - start, shownPicture());
}

void ImageView::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed(event->button(), pictureIndexAt(*event));
}

void ImageView::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(event->buttons(), pictureIndexAt(*event));
}

void ImageView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), pictureIndexAt(*event));
}
