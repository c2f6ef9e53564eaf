#include "app/fmColor.h"

void TfrmColorPick::setnewcolor()
{
    UndoColors.push(currentColor());
}

void TfrmColorPick::setoldcolor()
{
    RedoColors.push(currentColor());
}

void TfrmColorPick::UndoColorChange1Click()
{
    if (UndoColors.isEmpty())
        return;
    setoldcolor();
    setCurrentColor(*UndoColors.pop());
    fullRefresh();
}

void TfrmColorPick::RedoColorchange1Click()
{
    if (RedoColors.isEmpty())
        return;
    setnewcolor();
    setCurrentColor(*RedoColors.pop());
    fullRefresh();
}
