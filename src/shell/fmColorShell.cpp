#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "shell/formstorage.h"
#include "shell/windowframe.h"
#include "shell/windowmover.h"
#include "views/imageview.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>

#include <utility>

void TfrmColorPick::createShellServices()
{
    const QList<QWidget *> surfaces{pnlColor,     pnlButtons,    pnlRGB,   pnlHSV,     pnlPalette,   pnlHTMLColor,
                                    pnlColorCode, pnlMagnifier,  lblRed,   lblGreen,   lblBlue,      lblBrightness,
                                    lblHue,       lblSaturation, lblValue, lblPalette, lblHTMLColor, lblX,
                                    lblY,         lblXPos,       lblYPos};
    m_mover = new WindowMover(this, surfaces);
    connect(m_mover, &WindowMover::surfacePressed, this, &TfrmColorPick::FormMouseDown);
    // The strips take every press themselves, so they report it here.
    for (ImageView *strip : {imgRed, imgGreen, imgBlue, imgBrightness, imgHue, imgSatur, imgValue}) {
        connect(strip, &ImageView::mousePressed, this, [this, strip](Qt::MouseButton button, QPoint position) {
            FormMouseDown(button, strip->mapToGlobal(position));
        });
    }
    m_frame = new WindowFrame(this);

    StoredState state;
    state.color = &m_state;
    state.palette = &m_palette;
    state.codeFormat = &m_codeFormat;
    state.zoomIndex = &m_zoomIndex;
    StoredControls stored;
    stored.pnlColor = pnlColor;
    stored.Cross1 = Cross1;
    stored.Rectangle1 = Rectangle1;
    stored.None1 = None1;
    stored.cbxDisplay = cbxDisplay;
    stored.cbxZoom = cbxZoom;
    stored.mempans = mempans;
    FormStorage1 = new FormStorage(this, state, stored);
}

// Restoring ahead of the native window's creation lets it appear in its stored place.
void TfrmColorPick::setVisible(bool visible)
{
    if (visible) {
        FormStorage1->restore();
        if (m_colorOnShow)
            setCurrentColor(*std::exchange(m_colorOnShow, std::nullopt));
    }
    QWidget::setVisible(visible);
}

TfrmColorPick::~TfrmColorPick() = default;

void TfrmColorPick::closeEvent(QCloseEvent *event)
{
    FormStorage1->save(false);
    event->accept();
}
