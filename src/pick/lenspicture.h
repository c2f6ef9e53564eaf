#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

// The pointer picture of the pick: a ring around the area that is sampled, so the user sees
// what the lens shows, and beside it the lens: the magnifier's picture above a swatch of
// the colour and its code.
struct PointerPicture
{
    QImage image;
    QPoint hotSpot;
};

// The lens is this much larger than the magnifier's picture it frames.
QSize lensSizeFor(QSize magnified);

// Where the lens goes, relative to the pointer's pixel: beside `ring` (also relative to the
// pointer), on the right unless it would leave `display` there, and moved up or down as far
// as needed to stay on it. It never overlaps the ring, so it is never in what is sampled.
// An empty display is taken as unbounded.
QRect lensPlace(QPoint pointer, const QRect &display, const QRect &ring, QSize lens);

// `sampled` is the captured area relative to the pointer's pixel, `display` the display the
// pointer is on (device pixels, empty when unknown), `gap` the desktop left between the area
// and its ring.
PointerPicture pickPointerPicture(QPoint pointer, const QRect &display, const QRect &sampled, const QImage &magnified,
                                  QColor colour, const QString &code, int gap);
