#include "app/fmColor.h"

#include "colour/brightness.h"

#include <QScrollBar>

void TfrmColorPick::ScrollBarBrightnessChange()
{
    const pigmora::RGBPositions before{ScrollBarRed->value(), ScrollBarGreen->value(), ScrollBarBlue->value()};
    disablechanges();
    const pigmora::RGBPositions after = pigmora::adjustBrightness(before, ScrollBarBrightness->value());
    ScrollBarRed->setValue(after.red);
    ScrollBarGreen->setValue(after.green);
    ScrollBarBlue->setValue(after.blue);
    enablechanges();
    UpdateColor(FromRGBSliders);
}
