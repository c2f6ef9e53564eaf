#include "app/fmColor.h"

#include "app/appicon.h"
#include "colour/tcolor.h"
#include "views/grabbutton.h"
#include "views/imageview.h"
#include "views/magnifier.h"
#include "views/magnifierimage.h"
#include "views/screensampler.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace {

pigmora::TColor colorOf(QRgb pixel)
{
    return pigmora::packColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

} // namespace

void TfrmColorPick::createEyedropper()
{
    OriginX = 0;
    OriginY = 0;
    // The hot spot is the tip, the picture's bottom-left pixel; Qt needs it inside the picture.
    m_eyedropCursor = QCursor(pngPicture(QStringLiteral(":/pigmora/eyedrop.png")), 0, 31);

    abfColorPicker1 = new ScreenSampler(this);
    connect(abfColorPicker1, &ScreenSampler::tick, this, &TfrmColorPick::abfColorPicker1Timer);
    connect(abfColorPicker1, &ScreenSampler::endedByUser, this, &TfrmColorPick::endSamplingUntilClick);
    connect(abfColorPicker1, &ScreenSampler::keyPressed, this, &TfrmColorPick::samplingKeyPressed);
    connect(btnGrab, &GrabButton::mouseDown, this, &TfrmColorPick::btnGrabMouseDown);
    connect(btnGrab, &GrabButton::mouseUp, this, &TfrmColorPick::btnGrabMouseUp);
    connect(abfColorPicker1, &ScreenSampler::kindChanged, this, &TfrmColorPick::showGrabAvailability);

    connect(imgMagnifier, &ImageView::mousePressed, this, &TfrmColorPick::imgMagnifierMouseDown);
    connect(imgMagnifier, &ImageView::mouseMoved, this,
            [this](Qt::MouseButtons, QPoint position) { imgMagnifierMouseMove(position); });
    connect(imgMagnifier, &ImageView::mouseReleased, this, &TfrmColorPick::imgMagnifierMouseUp);
}

void TfrmColorPick::btnGrabMouseDown()
{
    if (!abfColorPicker1->isLive()) {
        pickOnce();
        return;
    }
    if (abfColorPicker1->samplesUntilClick()) {
        startSamplingUntilClick();
        return;
    }
    setnewcolor();
    // A second button pressed while one is held keeps the one eyedropper pointer.
    if (!m_samplingWhileHeld)
        QGuiApplication::setOverrideCursor(m_eyedropCursor);
    m_samplingWhileHeld = true;
    disablechanges();
    abfColorPicker1->start();
}

void TfrmColorPick::btnGrabMouseUp()
{
    if (!abfColorPicker1->isLive() || abfColorPicker1->samplesUntilClick())
        return;
    stopSamplingWhileHeld();
}

// The release of any button ends sampling, and so does everything that means no release
// will reach the grab button; the pointer comes back exactly once.
void TfrmColorPick::stopSamplingWhileHeld()
{
    if (m_samplingWhileHeld)
        QGuiApplication::restoreOverrideCursor();
    m_samplingWhileHeld = false;
    enablechanges();
    abfColorPicker1->stop();
}

void TfrmColorPick::stopAnySampling()
{
    if (m_samplingWhileHeld)
        stopSamplingWhileHeld();
    else if (abfColorPicker1->isSampling())
        endSamplingUntilClick(false);
}

void TfrmColorPick::hideEvent(QHideEvent *event)
{
    stopAnySampling();
    QWidget::hideEvent(event);
}

// The button says what the eyedropper can do here once the screen backend knows it.
void TfrmColorPick::showGrabAvailability()
{
    const ScreenAccess &screen = abfColorPicker1->screen();
    if (screen.kind() != ScreenAccess::Kind::Live)
        btnGrab->setToolTip(screen.limitation());
    btnGrab->setEnabled(screen.kind() != ScreenAccess::Kind::Unavailable);
}

// Where the desktop only lends its own picker, one press asks it for one colour, which
// becomes current with one undo point. A press while a pick is open starts it afresh, so
// a picker that never shows cannot leave the button dead.
void TfrmColorPick::pickOnce()
{
    QPointer<TfrmColorPick> window(this);
    abfColorPicker1->screen().pickColor(windowHandle(), [window](std::optional<QColor> picked) {
        if (window && picked)
            window->replaceColor(pigmora::packColor(picked->red(), picked->green(), picked->blue()));
    });
}

void TfrmColorPick::abfColorPicker1Timer()
{
    // The buttons came up where the grab button did not see it (a popup took the mouse).
    if (m_samplingWhileHeld && QGuiApplication::mouseButtons() == Qt::NoButton) {
        stopSamplingWhileHeld();
        return;
    }
    const int zoomIndex = cbxZoom->currentIndex();
    const pigmora::CaptureGeometry capture = pigmora::captureGeometry(
        Image1->width(), Image1->height(), imgMagnifier->width(), imgMagnifier->height(), zoomIndex);
    // The colour under the pointer is read from the capture itself, so the swatch and the
    // magnifier always show the same pixel.
    const QPoint pointer = abfColorPicker1->screen().pointerPixel();
    const QImage captured = CaptureScreenRect(pointer.x() - capture.pointerX, pointer.y() - capture.pointerY,
                                              capture.width, capture.height, Image1);
    if (!captured.valid(capture.pointerX, capture.pointerY))
        return;

    setCurrentColor(colorOf(captured.pixel(capture.pointerX, capture.pointerY)));

    lblXPos->setText(QString::number(CursorX() - OriginX));
    lblYPos->setText(QString::number(CursorY() - OriginY));

    imgMagnifier->setPicture(magnifiedImage(captured, imgMagnifier->size(), capture,
                                            static_cast<pigmora::Crosshair>(CrosshairMode), zoomIndex));
    imgMagnifier->repaint();
}

int TfrmColorPick::CursorX() const
{
    return abfColorPicker1->screen().pointerPosition().x();
}

int TfrmColorPick::CursorY() const
{
    return abfColorPicker1->screen().pointerPosition().y();
}

QImage TfrmColorPick::CaptureScreenRect(int x, int y, int width, int height, ImageView *bitmap)
{
    if (width == 0 || height == 0)
        return {};
    const QImage captured = abfColorPicker1->screen().capture(QRect(x, y, width, height));
    bitmap->setPicture(captured);
    return captured;
}

void TfrmColorPick::Zoom1X1Click(int tag)
{
    cbxZoom->setCurrentIndex(tag - 1);
}

void TfrmColorPick::Cross1Click(int tag)
{
    QAction *const itemOfMode[] = {None1, Cross1, Rectangle1};
    for (QAction *item : itemOfMode)
        item->setChecked(false);
    itemOfMode[tag]->setChecked(true);
    CrosshairMode = tag;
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
    OriginX = CursorX();
    OriginY = CursorY();
}

void TfrmColorPick::ResetCoordinates2Click()
{
    OriginX = 0;
    OriginY = 0;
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
