#include "views/imageview.h"

#include "views/bitmap24.h"

#include <QMouseEvent>
#include <QPainter>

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
    Q_EMIT mousePressed(event->button(), event->position().toPoint());
}

void ImageView::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(event->buttons(), event->position().toPoint());
}

void ImageView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), event->position().toPoint());
}
