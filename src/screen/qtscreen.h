#pragma once

#include "screen/screenaccess.h"

// The desktop read through Qt alone (QCursor::pos and QScreen::grabWindow), for platforms
// without a backend of their own. Qt rounds the pointer to logical pixels, so at a scale
// factor other than 1 the pixel read can be a neighbour of the one under the pointer.
class QtScreenAccess : public ScreenAccess, private RegionCapture, private PointerFollower
{
public:
    RegionCapture *regionCapture() override { return this; }
    PointerFollower *pointerFollower() override { return this; }
    QString limitation() const override { return {}; }

private:
    std::optional<PointerReading> readPointer() override;
    PointerReading readingAt(QPointF logicalPosition) override;
    QImage capture(const QRect &rect) override;
    QRect displayAt(QPoint pixel) const override;
};
