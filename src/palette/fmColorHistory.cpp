/*
 * Forwards undo points, undo and redo to m_state, updating the window only when a refresh comes
 * back.
 */
#include "app/fmColor.h"

void TfrmColorPick::setnewcolor()
{
    m_state.recordUndoPoint();
}

void TfrmColorPick::UndoColorChange1Click()
{
    if (const auto refresh = m_state.undo())
        updatevalues(*refresh);
}

void TfrmColorPick::RedoColorchange1Click()
{
    if (const auto refresh = m_state.redo())
        updatevalues(*refresh);
}
