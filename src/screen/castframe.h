#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// The byte order of a cast frame's 32-bit pixels; the fourth byte is never read.
enum class CastPixelOrder { Bgrx, Rgbx };

// One monitor's newest frame as a screen cast delivers it, in memory the stream owns.
struct CastFrame
{
    const uchar *pixels = nullptr;
    qsizetype stride = 0;
    QSize size;
    CastPixelOrder order = CastPixelOrder::Bgrx;
    // Where the frame's top-left pixel lies on the desktop, in device pixels.
    QPoint origin;

    QRect area() const { return QRect(origin, size); }
};

// A monitor's frame copied out of the stream's buffer, rows packed.
struct CastPicture
{
    std::vector<uchar> pixels;
    QSize size;
    CastPixelOrder order = CastPixelOrder::Bgrx;

    CastFrame frameAt(QPoint origin) const { return {pixels.data(), qsizetype(size.width()) * 4, size, order, origin}; }
};

// Copies what `frame` shows of `rect` (desktop device pixels) into `into`, an opaque
// Format_RGB32 image of rect.size() whose pixel (0, 0) is rect.topLeft(). Pixels of `rect`
// the frame does not show are left as they are.
void copyFrameRegion(const CastFrame &frame, const QRect &rect, QImage &into);
