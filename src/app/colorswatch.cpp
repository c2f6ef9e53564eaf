#include "app/colorswatch.h"

#include "app/systemcolors.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A value that is neither a plain colour nor a system colour the desktop has.
bool isSpecialValue(pigmora::TColor color)
{
    return (color & 0xFF000000u) != 0 && !isDesktopSystemColor(color);
}

// A red line edged in black or white, whichever stands out from the fill, so that it shows
// on a red fill too.
void strikeThrough(QPainter &painter, const QRect &field, const QColor &fill)
{
    const QLine diagonal(field.bottomLeft(), field.topRight());
    painter.setPen(QPen(fill.lightness() < 128 ? Qt::white : Qt::black, 4));
    painter.drawLine(diagonal);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawLine(diagonal);
}

} // namespace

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
    Q_EMIT colorChanged(color);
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
        const QColor fill(pigmora::redOf(rgb), pigmora::greenOf(rgb), pigmora::blueOf(rgb));
        painter.fillRect(contentsRect(), fill);
        if (isSpecialValue(m_color))
            strikeThrough(painter, contentsRect(), fill);
        if (!m_caption.isEmpty()) {
            painter.setFont(font());
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWrapAnywhere, m_caption);
        }
    }
    QFrame::paintEvent(event);
}

void ColorSwatch::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed(event->button());
    QFrame::mousePressEvent(event);
}

void ColorSwatch::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved();
    QFrame::mouseMoveEvent(event);
}
