/*
 * Makes the picked list row's colour current; rows outside the colour table change nothing.
 */
#include "app/fmColor.h"

#include "colour/htmlcolors.h"

#include <QComboBox>

void TfrmColorPick::cbxColorsChange()
{
    const int row = cbxColors->currentIndex();
    if (row < 0 || row >= pigmora::htmlColorCount)
        return;
    replaceColor(pigmora::HTMLColors[static_cast<std::size_t>(row)].Color);
}
