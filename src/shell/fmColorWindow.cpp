#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "shell/windowframe.h"
#include "shell/windowmover.h"

#include <QAction>
#include <QFontDialog>

void TfrmColorPick::FormMouseDown(Qt::MouseButton button, QPoint globalPosition)
{
    // The right button keeps opening the context menus.
    if (button == Qt::LeftButton)
        m_mover->startMove(globalPosition);
}

void TfrmColorPick::AlwaysonTop1Click()
{
    m_frame->setAlwaysOnTop(findChild<QAction *>(QStringLiteral("AlwaysonTop1"))->isChecked());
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
    const bool shown = findChild<QAction *>(QStringLiteral("UseText"))->isChecked();
    findChild<QAction *>(QStringLiteral("SetasTextColor1"))->setEnabled(shown);
    pnlColor->setCaption(shown ? QStringLiteral("Color Text") : QString());
}

void TfrmColorPick::ChangeFont1Click()
{
    QFontDialog FontDialog1(pnlColor->font(), this);
    FontDialog1.setObjectName(QStringLiteral("FontDialog1"));
    FontDialog1.setOption(QFontDialog::DontUseNativeDialog);
    if (FontDialog1.exec() == QDialog::Accepted)
        pnlColor->setFont(FontDialog1.selectedFont());
}
