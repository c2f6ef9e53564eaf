#pragma once

#include <QPoint>
#include <QRgb>
#include <QSize>

// The monitors the fake ScreenCast portal (fakescreencast) shares, and the pictures of their
// frames, for the fake and the tests that read them.
namespace fakecast {

// Where the portal says the monitor lies on the desktop: away from (0, 0), so that a
// pointer placed without it lands on another pixel.
constexpr QPoint position(100, 50);
// Small for the tests; the benchmark's fake has a real screen's size.
#ifdef FAKECAST_MONITOR_SIZE
constexpr QSize size(FAKECAST_MONITOR_SIZE);
#else
constexpr QSize size(320, 200);
#endif
// Where the pointer is, in the frame, until told otherwise.
constexpr QPoint firstPointer(40, 30);

// Pixel (x, y) of frame number `frame` (the first is 1): red and green name the column and
// the row modulo 256, blue the columns past 255 and the frame, so every pixel differs from
// every other of its frame and from itself in the frame before.
constexpr QRgb pixel(int x, int y, int frame)
{
    return qRgb(x & 0xFF, y & 0xFF, (x >> 8) << 7 | (frame * 13) % 128);
}

// The second monitor of --scaled-monitor: at scale 2, left of the first, so that its device
// pixels counted from its place reach far into the first monitor's.
constexpr QPoint scaledPosition(20, 50);
constexpr QSize scaledSize(80, 100);
constexpr int scaledScale = 2;
constexpr QSize scaledFrameSize(scaledSize.width() * scaledScale, scaledSize.height() * scaledScale);

// Its frames differ from the first monitor's at every pixel.
constexpr QRgb scaledPixel(int x, int y, int frame)
{
    return qRgb(255 - (x & 0xFF), 255 - (y & 0xFF), (frame * 13) % 128);
}

// What a buffer marked corrupted carries: a colour no frame has anywhere.
constexpr QRgb corrupted = qRgb(0xFF, 0x00, 0xFF);
// What a buffer holds around a frame (padded frames): another colour no frame has.
constexpr QRgb outsideFrame = qRgb(0xFF, 0xFF, 0xFF);

} // namespace fakecast
