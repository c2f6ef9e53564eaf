#pragma once

#include "screen/screenaccess.h"

class QScreen;

// Qt's global logical coordinates against device pixels. Qt keeps each screen's top-left
// where it is and scales only its size by the screen's device pixel ratio, so a screen's
// device pixels start at its logical top-left.

QRect deviceRectOf(const QScreen *screen);
// The reading of a device pixel, with the position Qt gives for it.
PointerReading readingOfDevicePixel(QPoint pixel);
// The reading of a position Qt reported (a mouse event's global position): the device pixel
// it lies in.
PointerReading readingOfLogicalPosition(QPointF position);
