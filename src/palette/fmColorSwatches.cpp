/*
 * Ties the swatches and their menu commands to the palette. Each swatch's signals carry its index
 * into the handlers, and a new colour goes into m_palette first and from there to the swatch, so
 * every read here can rely on the palette. The commands of PopupMenu2 take no argument: they act
 * on popupSwatch, which must be set before the menu opens.
 */
#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "app/systemcolors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

void TfrmColorPick::connectSwatch(std::size_t index)
{
    ColorSwatch *swatch = mempans[index];
    // The tooltip follows every movement, not only moves with a button held.
    swatch->setMouseTracking(true);
    // Under this policy Qt emits customContextMenuRequested, the signal that opens the menu below.
    swatch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(swatch, &ColorSwatch::mousePressed, this,
            [this, index](Qt::MouseButton button) { mempan1MouseDown(index, button); });
    connect(swatch, &ColorSwatch::mouseMoved, this, [this, index] { mempan2MouseMove(index); });
    connect(swatch, &QWidget::customContextMenuRequested, this, [this, swatch, index](QPoint position) {
        popupSwatch = index;
        // The position arrives in the swatch's own coordinates, while popup() expects screen
        // coordinates.
        PopupMenu2->popup(swatch->mapToGlobal(position));
    });
}

void TfrmColorPick::storeSwatch(std::size_t index, pigmora::TColor color)
{
    // The palette checks the index and throws on a bad one, before mempans is indexed unchecked.
    m_palette.setColor(index, color);
    mempans[index]->setColor(m_palette.color(index));
}

void TfrmColorPick::showPalette()
{
    for (std::size_t i = 0; i < mempans.size(); ++i)
        mempans[i]->setColor(m_palette.color(i));
}

// The right button opens PopupMenu2 through the context menu request instead.
void TfrmColorPick::mempan1MouseDown(std::size_t index, Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        replaceColor(m_palette.color(index));
    else if (button == Qt::MiddleButton)
        storeSwatch(index, currentColor());
}

void TfrmColorPick::mempan2MouseMove(std::size_t index)
{
    // The text is made anew at each move, so it follows a colour stored or loaded since the last
    // one.
    mempans[index]->setToolTip(getcolorstring(m_palette.color(index)));
}

void TfrmColorPick::SaveColor11Click()
{
    // Swatch indexes start at 0, so the six commands run from 0 to 5.
    storeSwatch(0, currentColor());
}

void TfrmColorPick::SaveColor21Click()
{
    storeSwatch(1, currentColor());
}

void TfrmColorPick::SaveColor31Click()
{
    storeSwatch(2, currentColor());
}

void TfrmColorPick::SaveColor41Click()
{
    storeSwatch(3, currentColor());
}

void TfrmColorPick::SaveColor51Click()
{
    storeSwatch(4, currentColor());
}

void TfrmColorPick::SaveColor61Click()
{
    storeSwatch(5, currentColor());
}

void TfrmColorPick::SaveColorHere1Click()
{
    storeSwatch(popupSwatch, currentColor());
}

void TfrmColorPick::SetasBackground1Click()
{
    setCurrentColor(m_palette.color(popupSwatch));
}

void TfrmColorPick::SetasTextColor1Click()
{
    // A system colour holds an element number in its low byte, not a red channel, so it is
    // resolved before being split into channels.
    const pigmora::TColor shown = resolvedColor(m_palette.color(popupSwatch));
    // Changing one role in a copy of the label's palette keeps its other colours.
    QPalette captionPalette = pnlColor->palette();
    captionPalette.setColor(QPalette::WindowText,
                            QColor(pigmora::redOf(shown), pigmora::greenOf(shown), pigmora::blueOf(shown)));
    pnlColor->setPalette(captionPalette);
}

void TfrmColorPick::Copy1Click()
{
    QGuiApplication::clipboard()->setText(getcolorstring(m_palette.color(popupSwatch)));
}
