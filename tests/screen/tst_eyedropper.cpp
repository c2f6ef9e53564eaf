#include "app/errorbox.h"
#include "app/fmColor.h"
#include "colour/tcolor.h"
#include "rootpattern.h"
#include "views/imageview.h"
#include "views/magnifier.h"

#include <QAbstractButton>
#include <QAction>
#include <QBackingStore>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>

// The eyedropper on a real X server (with-xvfb.sh): two monitors of different sizes, the
// root painted so that each pixel names its own position. Run once per Qt scale factor.
class TestEyedropper : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TfrmColorPick> window;

    template <typename Control>
    Control *find(const char *name) const
    {
        auto *control = window->findChild<Control *>(QLatin1String(name));
        if (!control)
            qFatal("no control named %s", name);
        return control;
    }
    ImageView *magnifier() const { return find<ImageView>("imgMagnifier"); }
    QString label(const char *name) const { return find<QLabel>(name)->text(); }
    void trigger(const char *action) const { find<QAction>(action)->trigger(); }

    void pressGrab(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(find<QAbstractButton>("btnGrab"), button);
    }
    void releaseGrab(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(find<QAbstractButton>("btnGrab"), button);
    }
    // The release of a button held on the grab button as the X server reports it with the
    // pointer on a device pixel: Qt's global position of that pixel, a fraction where the
    // scale factor makes one.
    void releaseGrabAt(QPoint device, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *grab = find<QAbstractButton>("btnGrab");
        const QPointF global = logicalPositionOf(device);
        QTestPrivate::qtestMouseButtons.setFlag(button, false);
        QMouseEvent release(QEvent::MouseButtonRelease, global - QPointF(grab->mapToGlobal(QPoint())), global, button,
                            QTestPrivate::qtestMouseButtons, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&release);
        QCoreApplication::instance()->notify(grab, &release);
    }
    static QPointF logicalPositionOf(QPoint device)
    {
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QPointF origin = screen->geometry().topLeft();
            const qreal ratio = screen->devicePixelRatio();
            const QRectF deviceRect(origin, QSizeF(screen->geometry().size()) * ratio);
            if (deviceRect.contains(device))
                return origin + (QPointF(device) - origin) / ratio;
        }
        return device;
    }
    // One tick of the sampling timer, delivered at once rather than waited for.
    void tick() { QMetaObject::invokeMethod(find<QTimer>("abfColorPicker1"), "timeout"); }
    bool sampling() const { return find<QTimer>("abfColorPicker1")->isActive(); }

    enum class Ending { Hidden, Closed, ReleaseElsewhere, TwoButtonsThenHidden };

    // Real input from the X server's test extension, each call one batch of actions.
    static bool xdotool(const QStringList &actions)
    {
        return QProcess::execute(QStringLiteral("xdotool"), actions) == 0;
    }
    static QStringList moveTo(QPoint device)
    {
        return {QStringLiteral("mousemove"), QString::number(device.x()), QString::number(device.y())};
    }
    // The device pixel of a logical position on `screen`, which may lie beyond its edge.
    static QPoint devicePixelOf(QPoint logical, const QScreen *screen)
    {
        const QPointF origin = screen->geometry().topLeft();
        return ((QPointF(logical) - origin) * screen->devicePixelRatio() + origin).toPoint();
    }

    // Clicks on the magnifier reach the window as the X server's do, and Qt chooses the
    // widget: a widget's own events carry no position in the window.
    QWindow *nativeWindow() const { return window->windowHandle(); }
    QPoint inWindow(QPoint onMagnifier) const { return magnifier()->mapTo(window.get(), onMagnifier); }

    // A left click where the X server reports the pointer at `device`, a device pixel of
    // the window, delivered to the window as the X events are (so Qt chooses the widget).
    void clickWindowAt(QPoint device)
    {
        QWindow *native = window->windowHandle();
        const QPointF position = QPointF(device) / native->devicePixelRatio();
        const QPointF global = native->mapToGlobal(position);
        QMouseEvent press(QEvent::MouseButtonPress, position, position, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(native, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, position, position, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(native, &release);
    }

    // The device pixel of the window at the middle of the magnifier's pixel `onMagnifier`:
    // at a fractional scale factor the device pixel at its top-left corner may show the
    // pixel before it.
    QPoint deviceMiddleOf(QPoint onMagnifier) const
    {
        const QPointF middle =
            (QPointF(inWindow(onMagnifier)) + QPointF(0.5, 0.5)) * nativeWindow()->devicePixelRatio();
        return QPoint(qFloor(middle.x()), qFloor(middle.y()));
    }

    void sampleAt(QPoint device)
    {
        rootpattern::warpPointer(device.x(), device.y());
        pressGrab();
        tick();
        releaseGrabAt(device);
    }

    // The factor of monitor A, whose top-left is the desktop's.
    static qreal scaleFactorOfA() { return QGuiApplication::screenAt({0, 0})->devicePixelRatio(); }

    static QRgb colorOf(pigmora::TColor color)
    {
        return qRgb(pigmora::redOf(color), pigmora::greenOf(color), pigmora::blueOf(color));
    }

    // "x,y" of a pattern pixel, or the colour itself when it is not one.
    static QByteArray describe(QRgb pixel)
    {
        if (!(qBlue(pixel) & 0x80))
            return QByteArray::number(pixel & 0xFFFFFF, 16);
        const int x = qRed(pixel) | (qBlue(pixel) >> 4 & 7) << 8;
        const int y = qGreen(pixel) | (qBlue(pixel) & 0xF) << 8;
        return QByteArray::number(x) + ',' + QByteArray::number(y);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        rootpattern::paint();
    }

    void init()
    {
        // Each window starts as on a first run, whatever an earlier one stored.
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora")).clear();
        window = std::make_unique<TfrmColorPick>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Out of the way of every pixel the tests sample.
        window->move(-3000, -3000);
        QCoreApplication::processEvents();
    }

    void cleanup() { window.reset(); }

    void samplesTheExactDevicePixel_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("zoomIndex");
        QTest::newRow("A, even pixel, factor 1") << QPoint(100, 100) << 0;
        QTest::newRow("A, odd pixel, default zoom") << QPoint(301, 201) << 4;
        QTest::newRow("B, first pixel, strip above it black") << QPoint(800, 100) << 4;
        QTest::newRow("B, odd pixel, factor 1") << QPoint(801, 101) << 0;
        QTest::newRow("A, last row and column") << QPoint(799, 599) << 0;
        QTest::newRow("B, last row and column") << QPoint(1439, 579) << 0;
        QTest::newRow("B, last column, capture past the root") << QPoint(1439, 300) << 4;
        QTest::newRow("gap below B is black") << QPoint(1000, 590) << 19;
        QTest::newRow("desktop origin, capture past the corner") << QPoint(0, 0) << 19;
    }

    // The current colour and every magnifier pixel (no marker) come from the pixel under
    // the pointer and its neighbours, black where no monitor shows.
    void samplesTheExactDevicePixel()
    {
        QFETCH(QPoint, pointer);
        QFETCH(int, zoomIndex);
        trigger("None1");
        find<QComboBox>("cbxZoom")->setCurrentIndex(zoomIndex);
        sampleAt(pointer);

        QCOMPARE(describe(colorOf(window->currentColor())),
                 describe(rootpattern::expectedAt(pointer.x(), pointer.y())));

        const pigmora::CaptureGeometry g = pigmora::captureGeometry(166, 130, 166, 130, zoomIndex);
        const QImage captured = find<ImageView>("Image1")->picture();
        QCOMPARE(captured.size(), QSize(g.width, g.height));
        const QImage magnified = magnifier()->picture();
        QCOMPARE(magnified.size(), QSize(166, 130));
        for (int y = 0; y < magnified.height(); ++y) {
            for (int x = 0; x < magnified.width(); ++x) {
                const int sx = x * g.width / 166;
                const int sy = y * g.height / 130;
                const QPoint device = pointer - QPoint(g.pointerX, g.pointerY) + QPoint(sx, sy);
                const QByteArray expected = describe(rootpattern::expectedAt(device.x(), device.y()));
                if (describe(magnified.pixel(x, y)) != expected)
                    QFAIL(qPrintable(
                        QStringLiteral("magnifier pixel %1,%2 shows %3, not %4")
                            .arg(x)
                            .arg(y)
                            .arg(QString::fromLatin1(describe(magnified.pixel(x, y))), QString::fromLatin1(expected))));
            }
        }
    }

    // The readout counts in the desktop's logical coordinates from the origin set with the
    // pointer; left of and above the origin it is negative.
    void readoutIsRelativeToTheOrigin()
    {
        rootpattern::warpPointer(400, 300);
        trigger("SetCoordinates1");
        sampleAt({400, 300});
        QCOMPARE(label("lblXPos"), QStringLiteral("0"));
        QCOMPARE(label("lblYPos"), QStringLiteral("0"));

        sampleAt({301, 251});
        const qreal f = scaleFactorOfA();
        QCOMPARE(label("lblXPos"), QString::number(qRound(301 / f) - qRound(400 / f)));
        QCOMPARE(label("lblYPos"), QString::number(qRound(251 / f) - qRound(300 / f)));

        trigger("ResetCoordinates2");
        sampleAt({301, 251});
        QCOMPARE(label("lblXPos"), QString::number(qRound(301 / f)));
    }

    // Picks from the magnifier read the pixel as shown, marker included; a click records
    // the colour before the pick and the picked colour.
    void picksFromTheMagnifier()
    {
        trigger("Cross1");
        find<QComboBox>("cbxZoom")->setCurrentIndex(4);
        const pigmora::TColor before = window->currentColor();
        sampleAt({301, 201});
        const pigmora::TColor sampled = window->currentColor();
        QCOMPARE(describe(colorOf(sampled)), QByteArray("301,201"));
        const QImage magnified = magnifier()->picture();
        // The cross is centred at (82, 66): its centre shows the true colour, the pixel at
        // its left end the inverted one.
        QCOMPARE(describe(magnified.pixel(82, 66)), QByteArray("301,201"));
        QCOMPARE(magnified.pixel(72, 66), rootpattern::encoded(299, 201) ^ 0xFFFFFFu);

        clickWindowAt(deviceMiddleOf(QPoint(72, 66)));
        const pigmora::TColor inverted = window->currentColor();
        QCOMPARE(colorOf(inverted), rootpattern::encoded(299, 201) ^ 0xFFFFFFu);

        trigger("UndoColorChange1");
        QCOMPARE(window->currentColor(), inverted);
        trigger("UndoColorChange1");
        QCOMPARE(window->currentColor(), sampled);
        trigger("UndoColorChange1");
        QCOMPARE(window->currentColor(), before);

        // A drag that leaves the image picks its nearest edge pixel.
        QTest::mousePress(nativeWindow(), Qt::LeftButton, {}, inWindow(QPoint(10, 10)));
        QTest::mouseMove(nativeWindow(), inWindow(QPoint(-20, 200)));
        QCOMPARE(colorOf(window->currentColor()), magnified.pixel(0, 129) | 0xFF000000u);
        QTest::mouseRelease(nativeWindow(), Qt::LeftButton, {}, inWindow(QPoint(-20, 200)));

        // Another button picks nothing.
        const pigmora::TColor kept = window->currentColor();
        QTest::mouseClick(nativeWindow(), Qt::RightButton, {}, inWindow(QPoint(82, 66)));
        QCOMPARE(window->currentColor(), kept);
    }

    void magnifierClickPicksThePixelShown_data()
    {
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<QString>("marker");
        QTest::newRow("cross, default zoom") << 4 << QStringLiteral("Cross1");
        QTest::newRow("rectangle, default zoom") << 4 << QStringLiteral("Rectangle1");
        QTest::newRow("cross, factor 1") << 0 << QStringLiteral("Cross1");
        QTest::newRow("cross, factor 20") << 19 << QStringLiteral("Cross1");
    }

    // A click picks the colour the window shows under the pointer, at any scale factor. The
    // device pixels around the marker, where neighbours differ most, are clicked one by one
    // as the X server reports them, and each pick is compared with the window's drawing.
    void magnifierClickPicksThePixelShown()
    {
        QFETCH(int, zoomIndex);
        QFETCH(QString, marker);
        trigger(qPrintable(marker));
        find<QComboBox>("cbxZoom")->setCurrentIndex(zoomIndex);
        sampleAt({301, 201});

        const QPaintDevice *drawn = window->backingStore()->paintDevice();
        QVERIFY(drawn && drawn->devType() == QInternal::Image);
        const QImage shown = *static_cast<const QImage *>(drawn);
        const qreal dpr = shown.devicePixelRatio();
        const QPoint place = magnifier()->mapTo(window.get(), QPoint(0, 0));
        const pigmora::CaptureGeometry g = pigmora::captureGeometry(166, 130, 166, 130, zoomIndex);
        const QPointF markerCentre(place.x() + g.pointerX * g.cellWidth + g.cellWidth / 2,
                                   place.y() + g.pointerY * g.cellHeight + g.cellHeight / 2);
        const QPoint centre = (markerCentre * dpr).toPoint();
        // Device pixels: the cross's arms reach 10 magnifier pixels out, the rectangle 4.
        const int reach = qCeil(12 * dpr);
        const int square = qCeil(5 * dpr);

        QStringList wrong;
        int clicked = 0;
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const bool inSquare = std::abs(dx) <= square && std::abs(dy) <= square;
                const bool onArm = std::abs(dx) <= 1 || std::abs(dy) <= 1;
                if (!inSquare && !onArm)
                    continue;
                const QPoint device = centre + QPoint(dx, dy);
                clickWindowAt(device);
                ++clicked;
                if (colorOf(window->currentColor()) != (shown.pixel(device) | 0xFF000000u))
                    wrong << QStringLiteral("%1,%2").arg(device.x()).arg(device.y());
            }
        }
        QVERIFY(clicked > 200);
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("%1 of %2 clicks picked another pixel than the one "
                                           "shown, at the window's device pixels %3")
                                .arg(wrong.size())
                                .arg(clicked)
                                .arg(wrong.join(QLatin1Char(' ')))));
    }

    void rectangleMarkerOutlinesThePointerCell()
    {
        trigger("Rectangle1");
        find<QComboBox>("cbxZoom")->setCurrentIndex(4);
        sampleAt({500, 400});
        const QImage magnified = magnifier()->picture();
        for (const QPoint corner : {QPoint(80, 64), QPoint(86, 64), QPoint(80, 70), QPoint(86, 70)})
            QVERIFY2(!(qBlue(magnified.pixel(corner)) & 0x80), qPrintable(QString::number(corner.x())));
        for (int y = 65; y <= 69; ++y)
            for (int x = 81; x <= 85; ++x)
                QCOMPARE(describe(magnified.pixel(x, y)), QByteArray("500,400"));
    }

    // The stored window shows the cross; the marker commands check one item each, and the
    // zoom commands choose the list entry.
    void markerAndZoomCommands()
    {
        sampleAt({301, 201});
        QCOMPARE(magnifier()->picture().pixel(72, 66), rootpattern::encoded(299, 201) ^ 0xFFFFFFu);

        trigger("Rectangle1");
        QVERIFY(find<QAction>("Rectangle1")->isChecked());
        QVERIFY(!find<QAction>("Cross1")->isChecked());
        trigger("Rectangle1"); // choosing the checked item keeps it checked
        QVERIFY(find<QAction>("Rectangle1")->isChecked());
        trigger("None1");
        QVERIFY(find<QAction>("None1")->isChecked());
        QVERIFY(!find<QAction>("Rectangle1")->isChecked());

        trigger("Zoom20X1");
        QCOMPARE(find<QComboBox>("cbxZoom")->currentIndex(), 19);
        trigger("Zoom1X1");
        QCOMPARE(find<QComboBox>("cbxZoom")->currentIndex(), 0);
    }

    void pickBeforeAnyCaptureChangesNothing()
    {
        const pigmora::TColor before = window->currentColor();
        QTest::mouseClick(nativeWindow(), Qt::LeftButton, {}, inWindow(QPoint(50, 50)));
        QCOMPARE(window->currentColor(), before);
    }

    // The eyedropper pointer shows while the button is held, with its tip as hot spot; a
    // press and release without a tick only records the undo point.
    void grabButtonSwitchesThePointer()
    {
        const pigmora::TColor before = window->currentColor();
        pressGrab(Qt::RightButton);
        const QCursor *shown = QGuiApplication::overrideCursor();
        QVERIFY(shown);
        QCOMPARE(shown->shape(), Qt::BitmapCursor);
        QCOMPARE(shown->hotSpot(), QPoint(0, 31));
        releaseGrab(Qt::RightButton);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(window->currentColor(), before);
        QVERIFY(magnifier()->picture().isNull());
    }

    // Another button pressed and released while the first is held ends sampling at its
    // release: the pointer comes back at once, and the first button's release changes
    // nothing more.
    void secondButtonReleaseRestoresThePointerAtOnce()
    {
        pressGrab(Qt::LeftButton);
        pressGrab(Qt::RightButton);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        releaseGrab(Qt::RightButton);
        QVERIFY(!sampling());
        QVERIFY(!QGuiApplication::overrideCursor());
        releaseGrab(Qt::LeftButton);
        QVERIFY(!sampling());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void samplingEndsCleanlyHoweverItEnds_data()
    {
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("released");
        QTest::newRow("window hidden") << int(Ending::Hidden) << true;
        QTest::newRow("window closed") << int(Ending::Closed) << true;
        QTest::newRow("release taken by another window") << int(Ending::ReleaseElsewhere) << true;
        QTest::newRow("two buttons, then hidden") << int(Ending::TwoButtonsThenHidden) << true;
        QTest::newRow("two buttons, then hidden, no release ever") << int(Ending::TwoButtonsThenHidden) << false;
    }

    // Whatever ends sampling while the button is held stops the timer and takes away the
    // eyedropper pointer exactly once: a pointer that another part set before stays, also
    // when the grab button's release comes after all. Every box works afterwards.
    void samplingEndsCleanlyHoweverItEnds()
    {
        QFETCH(int, ending);
        QFETCH(bool, released);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        pressGrab();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        QToolButton elsewhere;
        switch (Ending(ending)) {
        case Ending::Hidden: window->hide(); break;
        case Ending::Closed: window->close(); break;
        case Ending::ReleaseElsewhere:
            elsewhere.show();
            QTest::mouseRelease(&elsewhere, Qt::LeftButton);
            tick();
            break;
        case Ending::TwoButtonsThenHidden:
            pressGrab(Qt::RightButton);
            window->hide();
            break;
        }
        const Qt::CursorShape afterEnd = QGuiApplication::overrideCursor()->shape();
        const bool samplingAfterEnd = sampling();
        if (released)
            releaseGrab();
        const Qt::CursorShape afterRelease = QGuiApplication::overrideCursor()->shape();
        QGuiApplication::restoreOverrideCursor();
        QCOMPARE(afterEnd, Qt::WaitCursor);
        QVERIFY(!samplingAfterEnd);
        QCOMPARE(afterRelease, Qt::WaitCursor);
        QVERIFY(!QGuiApplication::overrideCursor());

        window->show();
        auto *red = find<QLineEdit>("CurrencyEdit1");
        red->setFocus(Qt::TabFocusReason);
        red->selectAll();
        QTest::keyClicks(red, QStringLiteral("123"));
        QCOMPARE(pigmora::redOf(window->currentColor()), 123);
        // The buttons come up somewhere else, for the tests after this one.
        QTest::mouseRelease(&elsewhere, Qt::LeftButton);
        QTest::mouseRelease(&elsewhere, Qt::RightButton);
    }

    // The release picks the pixel it happened on, also when the hand moves on at once and
    // the last tick saw another pixel: real X input, the release and the move after it in
    // one batch that the program reads only afterwards.
    void releaseWhileMovingPicksTheReleasedPixel()
    {
        window->move(QGuiApplication::screens().constLast()->geometry().topLeft());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        const QScreen *screen = window->screen();
        const QRect covered(devicePixelOf(window->frameGeometry().topLeft(), screen),
                            devicePixelOf(window->frameGeometry().bottomRight(), screen));
        QPoint target;
        for (const QPoint candidate : {QPoint(301, 451), QPoint(1301, 551), QPoint(51, 61)}) {
            if (!covered.adjusted(-40, -40, 40, 40).contains(candidate)) {
                target = candidate;
                break;
            }
        }
        QVERIFY(!target.isNull());
        const QPoint before = target - QPoint(20, 0);

        auto *grab = find<QAbstractButton>("btnGrab");
        QVERIFY(xdotool(moveTo(devicePixelOf(grab->mapToGlobal(grab->rect().center()), screen))
                        << QStringLiteral("mousedown") << QStringLiteral("1")));
        QTRY_VERIFY(sampling());
        QVERIFY(xdotool(moveTo(before)));
        QTRY_COMPARE(describe(colorOf(window->currentColor())),
                     describe(rootpattern::expectedAt(before.x(), before.y())));
        QVERIFY(xdotool(moveTo(target) << QStringLiteral("mouseup") << QStringLiteral("1")
                                       << moveTo(target + QPoint(3, 0))));
        QTRY_VERIFY(!sampling());
        QCOMPARE(describe(colorOf(window->currentColor())), describe(rootpattern::expectedAt(target.x(), target.y())));
    }

    void clearingPaintsTheMagnifierInTheBackgroundColour()
    {
        trigger("ClearZoomWindow1");
        QVERIFY(magnifier()->picture().isNull());

        sampleAt({200, 200});
        const QImage captured = find<ImageView>("Image1")->picture();
        trigger("ClearZoomWindow1");
        const QImage cleared = magnifier()->picture();
        QCOMPARE(cleared.size(), QSize(166, 130));
        const QRgb background = window->palette().color(QPalette::Button).rgb();
        for (int y = 0; y < cleared.height(); ++y)
            for (int x = 0; x < cleared.width(); ++x)
                QCOMPARE(cleared.pixel(x, y), background);
        QCOMPARE(label("lblXPos"), QString());
        QCOMPARE(label("lblYPos"), QString());
        QCOMPARE(find<ImageView>("Image1")->picture(), captured);
    }
};

int main(int argc, char *argv[])
{
    PigmoraApplication application(argc, argv);
    TestEyedropper test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eyedropper.moc"
