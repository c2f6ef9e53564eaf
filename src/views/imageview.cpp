#include "views/imageview.h"

#include "views/bitmap24.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

// The pixel under the pointer. At a fractional scale factor the pointer lies inside a
// pixel rather than on its corner, and rounding would report the next pixel for half of
// the positions.
QPoint pixelAt(const QPointF &position)
{
    return {qFloor(position.x()), qFloor(position.y())};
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

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_stretched)
        painter.drawImage(rect(), m_picture);
    else
        painter.drawImage(0, 0, m_picture);
}

void ImageView::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed(event->button(), pixelAt(event->position()));
}

void ImageView::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(event->buttons(), pixelAt(event->position()));
}

void ImageView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), pixelAt(event->position()));
}
