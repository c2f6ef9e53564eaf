#include "app/fmColor.h"

#include "app/appicon.h"
#include "app/errorbox.h"
#include "colour/tcolor.h"
#include "views/eyedropper.h"
#include "views/grabbutton.h"
#include "views/imageview.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolTip>

#include <algorithm>

namespace {

pigmora::TColor colorOf(QRgb pixel)
{
    return pigmora::packColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

QColor qColorOf(pigmora::TColor color)
{
    return QColor(pigmora::redOf(color), pigmora::greenOf(color), pigmora::blueOf(color));
}

} // namespace

void TfrmColorPick::createEyedropper()
{
    abfColorPicker1 = new Eyedropper(this);
    abfColorPicker1->setMagnifierSize(imgMagnifier->size());
    // The hot spot is the tip, the picture's bottom-left pixel; Qt needs it inside the picture.
    abfColorPicker1->setHoldCursor(QCursor(pngPicture(QStringLiteral(":/pigmora/eyedrop.png")), 0, 31));

    connect(abfColorPicker1, &Eyedropper::started, this, &TfrmColorPick::samplingStarted);
    connect(abfColorPicker1, &Eyedropper::sampled, this, &TfrmColorPick::abfColorPicker1Timer);
    connect(abfColorPicker1, &Eyedropper::finished, this, &TfrmColorPick::samplingFinished);
    connect(abfColorPicker1, &Eyedropper::keyPressed, this, &TfrmColorPick::samplingKeyPressed);
    connect(abfColorPicker1, &Eyedropper::desktopPickEnded, this, [this](std::optional<QColor> picked) {
        if (picked)
            replaceColor(pigmora::packColor(picked->red(), picked->green(), picked->blue()));
    });
    connect(abfColorPicker1, &Eyedropper::capabilitiesChanged, this, &TfrmColorPick::showGrabAvailability);
    connect(btnGrab, &GrabButton::mouseDown, this, &TfrmColorPick::btnGrabMouseDown);
    connect(btnGrab, &GrabButton::mouseUp, this, &TfrmColorPick::btnGrabMouseUp);
    connect(cbxZoom, &QComboBox::currentIndexChanged, abfColorPicker1, &Eyedropper::setZoomIndex);

    connect(imgMagnifier, &ImageView::mousePressed, this, &TfrmColorPick::imgMagnifierMouseDown);
    connect(imgMagnifier, &ImageView::mouseMoved, this,
            [this](Qt::MouseButtons, QPoint position) { imgMagnifierMouseMove(position); });
    connect(imgMagnifier, &ImageView::mouseReleased, this, &TfrmColorPick::imgMagnifierMouseUp);
}

void TfrmColorPick::btnGrabMouseDown()
{
    switch (abfColorPicker1->grabStyle()) {
    case Eyedropper::GrabStyle::WhileHeld:
        setnewcolor();
        startSampling(Eyedropper::Session::WhileHeld);
        return;
    case Eyedropper::GrabStyle::UntilClick:
        if (!abfColorPicker1->isSampling()) {
            setnewcolor();
            startSampling(Eyedropper::Session::UntilClick);
        }
        return;
    case Eyedropper::GrabStyle::DesktopPicker: abfColorPicker1->pickFromDesktop(windowHandle()); return;
    case Eyedropper::GrabStyle::Unavailable: return;
    }
}

void TfrmColorPick::btnGrabMouseUp(Qt::MouseButton, QPointF globalPosition)
{
    abfColorPicker1->release(globalPosition);
}

void TfrmColorPick::startSampling(Eyedropper::Session session)
{
    abfColorPicker1->setZoomIndex(m_zoomIndex);
    abfColorPicker1->start(session, qColorOf(currentColor()), windowHandle());
}

// The inputs stay held from the press until the first tick or the end, whichever comes
// first, and are let go exactly once however sampling ends.
void TfrmColorPick::samplingStarted()
{
    disablechanges();
    m_changesHeldBySampling = true;
    // Until the desktop's picture comes, the magnifier shows its placeholder.
    if (abfColorPicker1->isAwaitingFrames()) {
        Image1->setPicture(QImage());
        imgMagnifier->setPicture(QImage());
    }
}

void TfrmColorPick::releaseChangesHeldBySampling()
{
    if (m_changesHeldBySampling) {
        m_changesHeldBySampling = false;
        enablechanges();
    }
}

void TfrmColorPick::samplingFinished(const EyedropperResult &result)
{
    releaseChangesHeldBySampling();
    if (result.outcome != EyedropperResult::Outcome::Picked)
        setCurrentColor(colorOf(result.colour.rgb()));
    // Said beside the button rather than in a box: the user is in the middle of a gesture.
    if (result.outcome == EyedropperResult::Outcome::Failed && !result.message.isEmpty())
        QToolTip::showText(btnGrab->mapToGlobal(QPoint(0, btnGrab->height())),
                           withClosingFullStop(QStringLiteral("Пипетка остановлена: ") + result.message), btnGrab);
    if (result.desktopPickerInstead)
        abfColorPicker1->pickFromDesktop(windowHandle());
}

void TfrmColorPick::hideEvent(QHideEvent *event)
{
    abfColorPicker1->cancel();
    QWidget::hideEvent(event);
}

// The button says what the eyedropper can do here once the screen backend knows it. While
// the desktop's picker is asked, the window is busy and the button cannot ask again.
void TfrmColorPick::showGrabAvailability()
{
    const Eyedropper::GrabStyle style = abfColorPicker1->grabStyle();
    const bool asking =
        style == Eyedropper::GrabStyle::DesktopPicker && abfColorPicker1->screen().desktopPicker()->isAsking();
    if (style == Eyedropper::GrabStyle::DesktopPicker || style == Eyedropper::GrabStyle::Unavailable)
        btnGrab->setToolTip(abfColorPicker1->screen().limitation());
    btnGrab->setEnabled(style != Eyedropper::GrabStyle::Unavailable && !asking);
    if (asking)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TfrmColorPick::abfColorPicker1Timer(const EyedropperSample &sample)
{
    releaseChangesHeldBySampling();
    setCurrentColor(colorOf(sample.colour.rgb()));
    lblXPos->setText(QString::number(sample.readout.x()));
    lblYPos->setText(QString::number(sample.readout.y()));
    Image1->setPicture(sample.captured);
    imgMagnifier->setPicture(sample.magnified);
    imgMagnifier->repaint();
}

// While the pointer and the keyboard are taken, the window's shortcuts (the zoom among
// them) come from the eyedropper.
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

void TfrmColorPick::Zoom1X1Click(int tag)
{
    m_zoomIndex = tag - 1;
    cbxZoom->setCurrentIndex(m_zoomIndex);
}

void TfrmColorPick::Cross1Click(int tag)
{
    QAction *const itemOfMode[] = {None1, Cross1, Rectangle1};
    for (QAction *item : itemOfMode)
        item->setChecked(false);
    itemOfMode[tag]->setChecked(true);
    abfColorPicker1->setMarker(static_cast<pigmora::Crosshair>(tag));
}

// Cross wins when more than one item is checked.
int TfrmColorPick::checkedCrosshairMode() const
{
    if (Cross1->isChecked())
        return 1;
    if (Rectangle1->isChecked())
        return 2;
    return 0;
}

void TfrmColorPick::SetCoordinates1Click()
{
    abfColorPicker1->setOriginAtPointer();
}

void TfrmColorPick::ResetCoordinates2Click()
{
    abfColorPicker1->resetOrigin();
}

void TfrmColorPick::ClearZoomWindow1Click()
{
    QImage cleared = imgMagnifier->picture();
    if (!cleared.isNull()) {
        cleared.fill(palette().color(QPalette::Button));
        imgMagnifier->setPicture(cleared);
    }
    lblXPos->clear();
    lblYPos->clear();
    imgMagnifier->repaint();
}

// A drag that leaves the magnifier keeps picking at the nearest edge pixel.
void TfrmColorPick::pickFromMagnifier(QPoint position)
{
    const QImage &magnified = imgMagnifier->picture();
    if (magnified.isNull())
        return;
    const int x = std::clamp(position.x(), 0, magnified.width() - 1);
    const int y = std::clamp(position.y(), 0, magnified.height() - 1);
    setCurrentColor(colorOf(magnified.pixel(x, y)));
}

void TfrmColorPick::imgMagnifierMouseDown(Qt::MouseButton button, QPoint position)
{
    if (button != Qt::LeftButton)
        return;
    Dragging = true;
    setnewcolor();
    pickFromMagnifier(position);
}

void TfrmColorPick::imgMagnifierMouseMove(QPoint position)
{
    if (Dragging)
        pickFromMagnifier(position);
}

void TfrmColorPick::imgMagnifierMouseUp()
{
    setnewcolor();
    Dragging = false;
}
