#include "app/colorswatch.h"

#include "app/systemcolors.h"

#include <QPainter>

ColorSwatch::ColorSwatch(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void ColorSwatch::setColor(pigmora::TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorSwatch::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        const pigmora::TColor rgb = resolvedColor(m_color);
        painter.fillRect(contentsRect(), QColor(pigmora::redOf(rgb), pigmora::greenOf(rgb), pigmora::blueOf(rgb)));
        if (!m_caption.isEmpty()) {
            painter.setFont(font());
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWrapAnywhere, m_caption);
        }
    }
    QFrame::paintEvent(event);
}
