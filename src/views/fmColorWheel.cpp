/*
 * Draws the colour wheel and turns a left-button press or drag on it into a hue and saturation,
 * which pass through m_state to updatevalues().
 */
#include "app/fmColor.h"

#include "views/colorwheel.h"
#include "views/imageview.h"

void TfrmColorPick::UpdateCircle(int value)
{
    imgColorWheel->setPicture(pigmora::DrawCircle(imgColorWheel->height(), value, 0));
}

void TfrmColorPick::UpdateHueSaturationfromMouse(QPoint position)
{
    // Uses the same height as UpdateCircle(), so positions are measured against the wheel as
    // drawn.
    const pigmora::HueSaturation picked = pigmora::hueSaturationAt(position.x(), position.y(), imgColorWheel->height());
    updatevalues(m_state.pickOnWheel(picked.hue, picked.saturation));
}

void TfrmColorPick::imgColorWheelMouseDown(Qt::MouseButton button, QPoint position)
{
    if (button != Qt::LeftButton)
        return;
    // Called once per drag, before the first pick changes the colour.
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
