#include "app/fmColor.h"

#include "views/screensampler.h"

#include <QAction>

// Sampling where the screen follows the pointer only under a cover of the program's own
// (wlroots desktops): a click on the grab button starts it, the next click anywhere picks,
// Escape cancels. The cover hides the pointer, so the eyedropper cursor is not set.

void TfrmColorPick::startSamplingUntilClick()
{
    if (abfColorPicker1->isSampling())
        return;
    m_colorBeforeGrab = currentColor();
    setnewcolor();
    disablechanges();
    abfColorPicker1->startUntilClick();
}

void TfrmColorPick::endSamplingUntilClick(bool picked)
{
    if (!abfColorPicker1->isSampling())
        return;
    // The pixel under the click itself, not the one of the tick before.
    if (picked)
        abfColorPicker1Timer();
    abfColorPicker1->stop();
    enablechanges();
    if (!picked) {
        setCurrentColor(m_colorBeforeGrab);
    }
}

// The cover has the keyboard, so the window's shortcuts (the zoom among them) come from it.
void TfrmColorPick::samplingKeyPressed(QKeyCombination key)
{
    const QKeySequence pressed(key);
    for (QAction *action : actions()) {
        if (action->isEnabled() && action->shortcut() == pressed) {
            action->trigger();
            return;
        }
    }
}
