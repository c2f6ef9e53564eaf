#include "pick/lenspicture.h"

#include <QPainter>

namespace {

constexpr int ringWidth = 2;
constexpr int lensGap = 12;
constexpr int border = 2;
constexpr int codeBarHeight = 22;
constexpr QRgb dark = 0xff000000;
constexpr QRgb light = 0xffffffff;

void drawRings(QPainter &painter, const QRect &outer)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 0; ring < ringWidth; ++ring) {
        painter.setPen(QColor::fromRgba(ring == 0 ? dark : light));
        painter.drawRect(outer.adjusted(ring, ring, -ring - 1, -ring - 1));
    }
}

} // namespace

QSize lensSizeFor(QSize magnified)
{
    return {magnified.width() + 2 * border, magnified.height() + 1 + codeBarHeight + 2 * border};
}

QRect lensPlace(QPoint pointer, const QRect &display, const QRect &ring, QSize lens)
{
    QRect place(QPoint(ring.right() + 1 + lensGap, -lens.height() / 2), lens);
    if (display.isEmpty())
        return place;
    const QRect onScreen = display.translated(-pointer);
    if (place.right() > onScreen.right())
        place.moveRight(ring.left() - 1 - lensGap);
    if (place.bottom() > onScreen.bottom())
        place.moveBottom(onScreen.bottom());
    if (place.top() < onScreen.top())
        place.moveTop(onScreen.top());
    return place;
}

PointerPicture pickPointerPicture(QPoint pointer, const QRect &display, const QRect &sampled, const QImage &magnified,
                                  QColor colour, const QString &code, int gap)
{
    const int outside = gap + ringWidth;
    const QRect ring = sampled.adjusted(-outside, -outside, outside, outside);
    const QRect lens = lensPlace(pointer, display, ring, lensSizeFor(magnified.size()));
    const QRect bounds = ring | lens;

    PointerPicture picture{QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied), -bounds.topLeft()};
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.translate(picture.hotSpot);
    drawRings(painter, ring);

    drawRings(painter, lens);
    const QRect inside = lens.adjusted(border, border, -border, -border);
    painter.drawImage(inside.topLeft(), magnified);
    const QRect bar(inside.left(), inside.top() + magnified.height() + 1, inside.width(), codeBarHeight);
    painter.fillRect(bar.left(), bar.top() - 1, bar.width(), 1, QColor::fromRgba(dark));
    painter.fillRect(bar, QColor::fromRgba(light));
    const QRect swatch(bar.left() + 3, bar.top() + 3, bar.height() - 6, bar.height() - 6);
    painter.fillRect(swatch, colour);
    painter.setPen(QColor::fromRgba(dark));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(bar.adjusted(swatch.width() + 9, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, code);
    return picture;
}
