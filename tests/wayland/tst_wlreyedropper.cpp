#include "desktoplayout.h"
#include "desktoppattern.h"
#include "eyedropperwindow.h"
#include "headlesssway.h"

#include "app/errorbox.h"
#include "app/fmColor.h"
#include "colour/tcolor.h"
#include "screen/wlrscreen.h"
#include "views/eyedropper.h"
#include "views/imageview.h"
#include "views/magnifier.h"
#include "views/magnifierimage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Three outputs side by side, in logical coordinates, the second shorter, so the desktop
// has a part outside them, and the third at scale 2.
const DesktopLayout Desktop{{{0, 0, 1280, 720}, {1280, 0, 640, 480}, {1920, 0, 320, 240}}, {1, 1, 2}};

// What the eyedropper reads at `device` on the device grid of the output `reference`:
// the desktop at the centre of that device pixel, black outside every output.
QRgb expectedPixel(QPoint device, int reference)
{
    const QPointF origin = Desktop.outputs[reference].topLeft();
    const QPointF logical = origin + (QPointF(device) + QPointF(0.5, 0.5) - origin) / Desktop.scales[reference];
    const int index = Desktop.outputAt(QPoint(int(std::floor(logical.x())), int(std::floor(logical.y()))));
    if (index < 0)
        return qRgb(0, 0, 0);
    const QPointF local = (logical - QPointF(Desktop.outputs[index].topLeft())) * Desktop.scales[index];
    return 0xff000000u
        | desktopPatternRgb(Desktop.outputs[index].x() + int(std::floor(local.x())),
                            Desktop.outputs[index].y() + int(std::floor(local.y())));
}

QRgb expectedPixel(QPoint logical)
{
    return expectedPixel(Desktop.devicePixel(logical), Desktop.outputAt(logical));
}

// The capture of `geometry` around the pointer at a logical position.
QImage expectedCapture(QPoint pointer, const pigmora::CaptureGeometry &geometry)
{
    QImage expected(geometry.width, geometry.height, QImage::Format_RGB32);
    const QPoint topLeft = Desktop.devicePixel(pointer) - QPoint(geometry.pointerX, geometry.pointerY);
    for (int y = 0; y < geometry.height; ++y) {
        for (int x = 0; x < geometry.width; ++x)
            expected.setPixel(x, y, expectedPixel(topLeft + QPoint(x, y), Desktop.outputAt(pointer)));
    }
    return expected;
}

QRgb rgbOf(pigmora::TColor color)
{
    return qRgb(pigmora::redOf(color), pigmora::greenOf(color), pigmora::blueOf(color));
}

} // namespace

// The whole eyedropper, as a user drives it, on a headless sway with the program itself on
// Qt's Wayland platform.
class TestWlrEyedropper : public QObject, private EyedropperWindow
{
    Q_OBJECT

public:
    explicit TestWlrEyedropper(HeadlessSway &sway) : m_sway(sway) { }

private:
    // Starts sampling and waits until the program follows the pointer to `position`.
    bool sampleAt(QPoint position)
    {
        clickGrab();
        if (!sampler()->isSampling() || !m_sway.movePointer(position))
            return false;
        return QTest::qWaitFor([&] { return readsAt(position); });
    }

private Q_SLOTS:
    void init()
    {
        // Each window starts as on a first run, whatever an earlier one stored.
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora")).clear();
        open();
        QVERIFY(dynamic_cast<WlrScreenAccess *>(&sampler()->screen()));
    }

    void cleanup() { close(); }

    void samplesTheScreenUnderThePointer_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("zoomIndex");
        QTest::newRow("first output, default zoom") << QPoint(301, 201) << 4;
        QTest::newRow("first output, factor 1") << QPoint(700, 500) << 0;
        QTest::newRow("second output, capture past its lower edge") << QPoint(1700, 470) << 4;
        QTest::newRow("across both outputs, factor 1") << QPoint(1281, 300) << 0;
        QTest::newRow("output at scale 2, default zoom") << QPoint(2000, 100) << 4;
        QTest::newRow("output at scale 2, reaching into its neighbour") << QPoint(1925, 50) << 0;
    }

    // The colour and every magnifier pixel come from the desktop under and around the
    // pointer, never from the pointer's image; the readout is in logical coordinates.
    void samplesTheScreenUnderThePointer()
    {
        QFETCH(QPoint, pointer);
        QFETCH(int, zoomIndex);
        find<QComboBox>("cbxZoom")->setCurrentIndex(zoomIndex);
        QVERIFY(sampleAt(pointer));
        tick();

        QCOMPARE(rgbOf(window().currentColor()), expectedPixel(pointer));
        const pigmora::CaptureGeometry geometry = pigmora::captureGeometry(166, 130, 166, 130, zoomIndex);
        const QImage expected = expectedCapture(pointer, geometry);
        QCOMPARE(find<ImageView>("Image1")->picture(), expected);
        QCOMPARE(find<ImageView>("imgMagnifier")->picture(),
                 magnifiedImage(expected, QSize(166, 130), geometry, pigmora::Crosshair::Cross, zoomIndex));
        QVERIFY(m_sway.click());
        QTRY_VERIFY(!sampler()->isSampling());
    }

    void ticksWhileThePointerMovesReadOnlyTheDesktop_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("zoomIndex");
        QTest::newRow("first output, default zoom") << QPoint(400, 300) << 4;
        QTest::newRow("first output, factor 1") << QPoint(700, 400) << 0;
        QTest::newRow("output at scale 2, default zoom") << QPoint(2000, 100) << 4;
        QTest::newRow("output at scale 2, factor 1") << QPoint(2000, 100) << 0;
    }

    // The pointer's image is drawn into every frame of the compositor; with the pointer
    // moving a few pixels between ticks it must never show in what a tick reads.
    void ticksWhileThePointerMovesReadOnlyTheDesktop()
    {
        QFETCH(QPoint, start);
        QFETCH(int, zoomIndex);
        find<QComboBox>("cbxZoom")->setCurrentIndex(zoomIndex);
        const pigmora::CaptureGeometry geometry = pigmora::captureGeometry(166, 130, 166, 130, zoomIndex);
        QVERIFY(sampleAt(start));
        QPoint pointer = start;
        for (const QPoint step : {QPoint(3, 0), QPoint(-3, 0), QPoint(2, 2), QPoint(-1, -4)}) {
            pointer += step;
            QVERIFY(m_sway.movePointer(pointer));
            QTRY_VERIFY(readsAt(pointer));
            tick();
            QCOMPARE(find<ImageView>("Image1")->picture(), expectedCapture(pointer, geometry));
        }
        QVERIFY(m_sway.click());
        QTRY_VERIFY(!sampler()->isSampling());
    }

    // The pointer's image is a ring just outside the area read, a pixel of desktop away from
    // it, dark outside and light inside: it shows where the eyedropper is. The area itself
    // shows the desktop.
    void ringShowsWhereTheEyedropperReads()
    {
        const QPoint pointer(400, 300);
        find<QComboBox>("cbxZoom")->setCurrentIndex(4);
        QVERIFY(sampleAt(pointer));
        tick();
        const pigmora::CaptureGeometry geometry = pigmora::captureGeometry(166, 130, 166, 130, 4);
        const QRect area(pointer - QPoint(geometry.pointerX, geometry.pointerY),
                         QSize(geometry.width, geometry.height));
        // The ring may lie a pixel left of or above where the pointer's pixel is read: the
        // compositor draws it at its own position, which it tells rounded to 1/256 pixel.
        const QRect seenArea = area.adjusted(-4, -4, 4, 4);
        const QImage seen = m_sway.grab(seenArea);
        QCOMPARE(seen.size(), seenArea.size());
        const auto mismatch = [&](QPoint shift) -> std::optional<QPoint> {
            const QRect framed = area.translated(shift).adjusted(-3, -3, 3, 3);
            for (int y = 0; y < seen.height(); ++y) {
                for (int x = 0; x < seen.width(); ++x) {
                    const QPoint position = seenArea.topLeft() + QPoint(x, y);
                    const int ring = std::min({position.x() - framed.left(), position.y() - framed.top(),
                                               framed.right() - position.x(), framed.bottom() - position.y()});
                    const QRgb expected = ring == 0 ? qRgb(0, 0, 0)
                        : ring == 1                 ? qRgb(255, 255, 255)
                                                    : expectedPixel(position);
                    if (seen.pixel(x, y) != expected)
                        return position;
                }
            }
            return std::nullopt;
        };
        const auto unshifted = mismatch({0, 0});
        if (unshifted && mismatch({-1, 0}) && mismatch({0, -1}) && mismatch({-1, -1}))
            QFAIL(qPrintable(QStringLiteral("the screen differs at %1,%2").arg(unshifted->x()).arg(unshifted->y())));
        QVERIFY(m_sway.click());
        QTRY_VERIFY(!sampler()->isSampling());
    }

    // A click anywhere picks the pixel under it and ends sampling; undo goes back to the
    // colour from before the grab.
    void clickPicks()
    {
        const pigmora::TColor before = window().currentColor();
        const QPoint pointer(1500, 100);
        QVERIFY(sampleAt(pointer));
        QVERIFY(m_sway.click());
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(rgbOf(window().currentColor()), expectedPixel(pointer));

        // The cover is gone: moving on changes nothing.
        QVERIFY(m_sway.movePointer({200, 200}));
        tick();
        QCOMPARE(rgbOf(window().currentColor()), expectedPixel(pointer));

        find<QAction>("UndoColorChange1")->trigger();
        QCOMPARE(window().currentColor(), before);
    }

    // A click picks the pixel it happened on, though the hand moves on at once: the press
    // and the move after it reach the program together.
    void clickWhileMovingPicksThePressedPixel()
    {
        const QPoint pointer(600, 300);
        QVERIFY(sampleAt(pointer));
        tick();
        QVERIFY(m_sway.command(
            {QStringLiteral("seat - cursor press BTN_LEFT; seat - cursor release BTN_LEFT; seat - cursor move 30 0")}));
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(rgbOf(window().currentColor()), expectedPixel(pointer));
    }

    void ringNeverInTheCaptureWhileMoving_data()
    {
        // The pointer's moves between ticks, taken in turn.
        QTest::addColumn<QList<QPoint>>("steps");
        QTest::addColumn<int>("zoomIndex");
        QTest::newRow("slow, default zoom") << QList<QPoint>{{2, 0}} << 4;
        QTest::newRow("a hand's pace, default zoom") << QList<QPoint>{{12, 4}} << 4;
        QTest::newRow("fast, factor 1") << QList<QPoint>{{30, 10}} << 0;
        QTest::newRow("fast and slow by turns") << QList<QPoint>{{30, 10}, {2, 0}} << 4;
        QTest::newRow("straight down") << QList<QPoint>{{0, 12}} << 4;
    }

    // The pointer moves along a line and each tick comes at once after a move, before the
    // program may have heard of it: no capture ever holds the ring the compositor draws. The
    // ring keeps as far out as the pointer went in this tick or the last, along either axis
    // (on this output one logical pixel is one device pixel).
    void ringNeverInTheCaptureWhileMoving()
    {
        QFETCH(QList<QPoint>, steps);
        QFETCH(int, zoomIndex);
        find<QComboBox>("cbxZoom")->setCurrentIndex(zoomIndex);
        const pigmora::CaptureGeometry geometry = pigmora::captureGeometry(166, 130, 166, 130, zoomIndex);
        QPoint pointer(200, 300);
        QVERIFY(sampleAt(pointer));
        int speed = -1;
        const QObject speedWatch;
        connect(sampler(), &Eyedropper::sampled, &speedWatch,
                [&speed](const EyedropperSample &sample) { speed = sample.speed; });
        QStringList ringSeen;
        QStringList speedsWrong;
        for (int i = 0; i < 20; ++i) {
            const QPoint step = steps.at(i % steps.size());
            pointer += step;
            QVERIFY(m_sway.movePointer(pointer));
            speed = -1;
            tick();
            const QPoint read(label("lblXPos").toInt(), label("lblYPos").toInt());
            if (find<ImageView>("Image1")->picture() != expectedCapture(read, geometry))
                ringSeen << QStringLiteral("%1,%2").arg(read.x()).arg(read.y());
            const QPoint lastStep = steps.at((i + steps.size() - 1) % steps.size());
            const int expectedSpeed =
                std::max({std::abs(step.x()), std::abs(step.y()), std::abs(lastStep.x()), std::abs(lastStep.y())});
            // The move before the first is the jump to the start.
            if (i > 0 && speed != expectedSpeed)
                speedsWrong << QStringLiteral("%1 at %2,%3").arg(speed).arg(read.x()).arg(read.y());
        }
        QVERIFY2(
            ringSeen.isEmpty(),
            qPrintable(QStringLiteral("captures at %1 differ from the desktop").arg(ringSeen.join(QLatin1Char(' ')))));
        QVERIFY2(speedsWrong.isEmpty(),
                 qPrintable(QStringLiteral("the ring kept too close: %1").arg(speedsWrong.join(QStringLiteral(", ")))));
        QVERIFY(m_sway.click());
        QTRY_VERIFY(!sampler()->isSampling());
    }

    // A compositor that stops answering ends sampling after a few ticks, none of which
    // waits long; the colour from before the grab comes back, and once the compositor
    // answers again the next grab samples afresh.
    void stuckCompositorEndsSampling()
    {
        const pigmora::TColor before = window().currentColor();
        QVERIFY(sampleAt({500, 300}));
        tick();
        QVERIFY(m_sway.pause());
        for (int i = 0; i < 5 && sampler()->isSampling(); ++i) {
            tick();
            QCoreApplication::processEvents();
        }
        const bool ended = !sampler()->isSampling();
        const pigmora::TColor after = window().currentColor();
        QVERIFY(m_sway.resume());
        QVERIFY(ended);
        QCOMPARE(after, before);

        QVERIFY(sampleAt({700, 400}));
        tick();
        QCOMPARE(rgbOf(window().currentColor()), expectedPixel({700, 400}));
        QVERIFY(m_sway.click());
        QTRY_VERIFY(!sampler()->isSampling());
    }

    void escapeRestoresTheColourFromBeforeTheGrab()
    {
        const pigmora::TColor before = window().currentColor();
        QVERIFY(sampleAt({900, 300}));
        tick();
        QCOMPARE(rgbOf(window().currentColor()), expectedPixel({900, 300}));
        QVERIFY(m_sway.startKeyPress(QStringLiteral("Escape")));
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(window().currentColor(), before);
    }

    void grabButtonReleaseDoesNotStop()
    {
        QVERIFY(sampleAt({400, 400}));
        QVERIFY(sampler()->isSampling());
        QVERIFY(m_sway.click());
        QTRY_VERIFY(!sampler()->isSampling());
    }

private:
    HeadlessSway &m_sway;
};

int main(int argc, char *argv[])
{
    HeadlessSway sway(Desktop.outputs, Desktop.scales);
    if (!sway.error().isEmpty()) {
        qCritical("%s", qPrintable(sway.error()));
        return 1;
    }
    sway.exportEnvironment();
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("PIGMORA_SCREEN_BACKEND");
    PigmoraApplication application(argc, argv);
    TestWlrEyedropper test(sway);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wlreyedropper.moc"
