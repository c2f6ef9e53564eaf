#include "app/fmColor.h"

#include "views/colorwheel.h"
#include "views/imageview.h"

#include <QScrollBar>

void TfrmColorPick::UpdateCircle()
{
    const int value = ScrollBarValue->value();
    const pigmora::Bitmap24 wheel = pigmora::DrawCircle(imgColorWheel->height(), value, 0);
    CircleValue = value;
    imgColorWheel->setPicture(wheel);
}

void TfrmColorPick::UpdateHueSaturationfromMouse(QPoint position)
{
    const pigmora::HueSaturation picked = pigmora::hueSaturationAt(position.x(), position.y(), imgColorWheel->height());
    // Attached, each slider that moves applies itself; the direct call applies both
    // positions once more, also when neither moved.
    ScrollBarHue->setValue(picked.hue);
    ScrollBarSaturation->setValue(picked.saturation);
    ScrollBarHueChange();
}

void TfrmColorPick::imgColorWheelMouseDown(Qt::MouseButton button, QPoint position)
{
    if (button != Qt::LeftButton)
        return;
    setnewcolor();
    Dragging = true;
    UpdateHueSaturationfromMouse(position);
}

void TfrmColorPick::imgColorWheelMouseMove(QPoint position)
{
    if (Dragging)
        UpdateHueSaturationfromMouse(position);
}

void TfrmColorPick::imgColorWheelMouseUp()
{
    Dragging = false;
}
