#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "shell/captionfontdialog.h"
#include "shell/windowframe.h"
#include "shell/windowmover.h"

#include <QAction>

void TfrmColorPick::FormMouseDown(Qt::MouseButton button, QPoint globalPosition)
{
    // The right button keeps opening the context menus.
    if (button == Qt::LeftButton)
        m_mover->startMove(globalPosition);
}

void TfrmColorPick::AlwaysonTop1Click()
{
    m_frame->setAlwaysOnTop(AlwaysonTop1->isChecked());
}

void TfrmColorPick::ShowHideTitlebar1Click()
{
    if (TitlebarShown)
        HideTitlebar();
    else
        ShowTitlebar();
    TitlebarShown = !TitlebarShown;
}

void TfrmColorPick::HideTitlebar()
{
    m_frame->setTitleBarShown(false);
}

void TfrmColorPick::ShowTitlebar()
{
    m_frame->setTitleBarShown(true);
}

void TfrmColorPick::UseTextClick()
{
    const bool shown = UseText->isChecked();
    SetasTextColor1->setEnabled(shown);
    pnlColor->setCaption(shown ? QStringLiteral("Color Text") : QString());
}

// A font set again, even to its own attributes, is matched anew; an unchanged one is left.
void TfrmColorPick::ChangeFont1Click()
{
    const std::optional<QFont> chosen = chooseCaptionFont(this, pnlColor->font());
    if (chosen && *chosen != pnlColor->font())
        pnlColor->setFont(*chosen);
}
