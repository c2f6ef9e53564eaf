#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "app/systemcolors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

void TfrmColorPick::connectSwatch(ColorSwatch *swatch)
{
    // The tooltip follows every movement, not only moves with a button held.
    swatch->setMouseTracking(true);
    swatch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(swatch, &ColorSwatch::mousePressed, this,
            [this, swatch](Qt::MouseButton button) { mempan1MouseDown(swatch, button); });
    connect(swatch, &ColorSwatch::mouseMoved, this, [this, swatch] { mempan2MouseMove(swatch); });
    connect(swatch, &QWidget::customContextMenuRequested, this, [this, swatch](QPoint position) {
        popupSwatch = swatch;
        PopupMenu2->popup(swatch->mapToGlobal(position));
    });
}

// The right button opens PopupMenu2 through the context menu request instead.
void TfrmColorPick::mempan1MouseDown(ColorSwatch *swatch, Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        replaceColor(swatch->color());
    else if (button == Qt::MiddleButton)
        swatch->setColor(currentColor());
}

void TfrmColorPick::mempan2MouseMove(ColorSwatch *swatch)
{
    swatch->setToolTip(getcolorstring(swatch->color()));
}

void TfrmColorPick::SaveColor11Click()
{
    mempans[0]->setColor(currentColor());
}

void TfrmColorPick::SaveColor21Click()
{
    mempans[1]->setColor(currentColor());
}

void TfrmColorPick::SaveColor31Click()
{
    mempans[2]->setColor(currentColor());
}

void TfrmColorPick::SaveColor41Click()
{
    mempans[3]->setColor(currentColor());
}

void TfrmColorPick::SaveColor51Click()
{
    mempans[4]->setColor(currentColor());
}

void TfrmColorPick::SaveColor61Click()
{
    mempans[5]->setColor(currentColor());
}

void TfrmColorPick::SaveColorHere1Click()
{
    popupSwatch->setColor(currentColor());
}

void TfrmColorPick::SetasBackground1Click()
{
    setCurrentColor(popupSwatch->color());
}

void TfrmColorPick::SetasTextColor1Click()
{
    const pigmora::TColor shown = resolvedColor(popupSwatch->color());
    QPalette captionPalette = pnlColor->palette();
    captionPalette.setColor(QPalette::WindowText,
                            QColor(pigmora::redOf(shown), pigmora::greenOf(shown), pigmora::blueOf(shown)));
    pnlColor->setPalette(captionPalette);
}

void TfrmColorPick::Copy1Click()
{
    QGuiApplication::clipboard()->setText(getcolorstring(popupSwatch->color()));
}
