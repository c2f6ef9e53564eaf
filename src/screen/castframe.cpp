/*
 * Clips a monitor's frame to the wanted desktop rectangle and copies the overlap row by row,
 * turning either byte order into opaque QRgb.
 */
#include "screen/castframe.h"

#include <QtEndian>

#include <cstring>

namespace {

// On little-endian machines B, G, R, x is QRgb's own layout less the alpha.
constexpr bool bgrxIsNative = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

} // namespace

void copyFrameRegion(const CastFrame &frame, const QRect &rect, QImage &into)
{
    const QRect shown = frame.area() & rect;
    if (shown.isEmpty() || !frame.pixels)
        return;
    // The overlap's corner in frame and in image coordinates: a frame at (1920, 0) and a rect at
    // (1910, 5) overlap from (1920, 5), giving from (0, 5) and to (10, 0).
    const QPoint from = shown.topLeft() - frame.origin;
    const QPoint to = shown.topLeft() - rect.topLeft();
    for (int row = 0; row < shown.height(); ++row) {
        // The stride counts bytes and may exceed width * 4, so rows are found through it.
        const uchar *source = frame.pixels + (from.y() + row) * frame.stride + from.x() * 4;
        auto *target = reinterpret_cast<QRgb *>(into.scanLine(to.y() + row)) + to.x();
        if (frame.order == CastPixelOrder::Bgrx && bgrxIsNative) {
            std::memcpy(target, source, size_t(shown.width()) * 4);
            // The copied fourth byte is arbitrary, while Format_RGB32 expects 0xff there.
            for (int column = 0; column < shown.width(); ++column)
                target[column] |= 0xff000000u;
        } else if (frame.order == CastPixelOrder::Bgrx) {
            for (int column = 0; column < shown.width(); ++column, source += 4)
                target[column] = qRgb(source[2], source[1], source[0]);
        } else {
            // Reading byte by byte makes this independent of the machine's endianness; qRgb() sets
            // alpha to 0xff.
            for (int column = 0; column < shown.width(); ++column, source += 4)
                target[column] = qRgb(source[0], source[1], source[2]);
        }
    }
}
