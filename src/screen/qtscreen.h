#pragma once

#include "screen/screenaccess.h"

// The desktop read through Qt alone (QCursor::pos and QScreen::grabWindow), for platforms
// without a backend of their own. Qt rounds the pointer to logical pixels, so at a scale
// factor other than 1 the pixel read can be a neighbour of the one under the pointer.
class QtScreenAccess : public ScreenAccess
{
public:
    Kind kind() const override { return Kind::Live; }
    QString limitation() const override { return {}; }
    QPoint pointerPixel() override;
    QPoint pointerPosition() override;
    QImage capture(const QRect &rect) override;
};
