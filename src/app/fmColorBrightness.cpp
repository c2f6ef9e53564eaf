/*
 * Passes brightness slider moves to the colour state unless changes are held.
 */
#include "app/fmColor.h"

#include <QScrollBar>

void TfrmColorPick::ScrollBarBrightnessChange()
{
    if (m_changesHeld == 0)
        updatevalues(m_state.moveBrightness(ScrollBarBrightness->value()));
}
