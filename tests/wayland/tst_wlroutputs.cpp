#include "headlesssway.h"

#include "screen/wlrscreen.h"

#include <QImage>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(SwayOutput)

namespace {

// A plain output on the left, so that the output under test lies away from the origin.
const SwayOutput Plain{{0, 0, 640, 480}};
const QString TestedName = QStringLiteral("HEADLESS-2");
// Where the pointer waits while grim reads the output under test.
constexpr QPoint PointerPark(20, 20);
// The area the magnifier reads at zoom 5, around the pointer's device pixel; from the
// pointer it reaches no further left or up than the plain output.
const QRect Around(-16, -13, 33, 26);

// The first pixel of `captured` (a capture of `area` on the device grid of the output
// under test, which lies at `origin` and shows `shown`) that differs from what the
// compositor shows, described; empty when all match. Past the output lies no other one.
QString firstMismatch(const QImage &captured, const QRect &area, const QImage &shown, QPoint origin)
{
    if (captured.size() != area.size())
        return QStringLiteral("no capture");
    for (int y = 0; y < captured.height(); ++y) {
        for (int x = 0; x < captured.width(); ++x) {
            const QPoint position = area.topLeft() + QPoint(x, y) - origin;
            const QRgb expected = shown.rect().contains(position) ? shown.pixel(position) : qRgb(0, 0, 0);
            if (captured.pixel(x, y) != expected)
                return QStringLiteral("at device pixel %1,%2 of the output: %3 instead of %4")
                    .arg(position.x())
                    .arg(position.y())
                    .arg(captured.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

} // namespace

// Sampling on rotated, flipped and fractionally scaled outputs of a real headless sway,
// compared with what grim reads from the same output.
class TestWlrOutputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samplesTheDevicePixelsTheOutputShows_data()
    {
        QTest::addColumn<SwayOutput>("tested");
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("rotated 90") << SwayOutput{{640, 0, 360, 480}, 1, QStringLiteral("90")} << QPoint(741, 157);
        QTest::newRow("flipped and rotated 180")
            << SwayOutput{{640, 0, 480, 360}, 1, QStringLiteral("flipped-180")} << QPoint(741, 157);
        QTest::newRow("scale 1.5") << SwayOutput{{640, 0, 480, 360}, 1.5} << QPoint(741, 157);
        QTest::newRow("scale 1.5 at the output's last pixel")
            << SwayOutput{{640, 0, 480, 360}, 1.5} << QPoint(1119, 359);
        // Points on the edges of device pixels of the output below the plain one, whose
        // capture starts at an odd logical unit.
        QTest::newRow("scale 1.5, on a pixel corner") << SwayOutput{{0, 800, 640, 480}, 1.5} << QPoint(10, 810);
        QTest::newRow("scale 1.5, on a pixel corner further in")
            << SwayOutput{{0, 800, 640, 480}, 1.5} << QPoint(132, 896);
        QTest::newRow("scale 1.5, on a pixel corner mid-output")
            << SwayOutput{{0, 800, 640, 480}, 1.5} << QPoint(254, 982);
        QTest::newRow("rotated 90 at scale 1.5")
            << SwayOutput{{640, 0, 360, 480}, 1.5, QStringLiteral("90")} << QPoint(741, 157);
        QTest::newRow("flipped and rotated 90 at scale 1.5")
            << SwayOutput{{640, 0, 360, 480}, 1.5, QStringLiteral("flipped-90")} << QPoint(741, 157);
        QTest::newRow("rotated 270 at scale 2")
            << SwayOutput{{640, 0, 360, 480}, 2, QStringLiteral("270")} << QPoint(741, 157);
    }

    // The pointer's device pixel is the one the compositor shows under it, the output's
    // device grid is as large as the output shows, and a capture around the pointer holds
    // the pixels the output shows there.
    void samplesTheDevicePixelsTheOutputShows()
    {
        QFETCH(SwayOutput, tested);
        QFETCH(QPoint, pointer);
        HeadlessSway sway({Plain, tested});
        QVERIFY2(sway.error().isEmpty(), qPrintable(sway.error()));
        sway.exportEnvironment();
        QVERIFY(sway.movePointer(PointerPark));
        const QImage shown = sway.grabOutput(TestedName);
        QCOMPARE(shown.size(), (QSizeF(tested.logical.size()) * tested.scale).toSize());

        const auto screen = WlrScreenAccess::create();
        QVERIFY(screen);
        screen->take([](const SamplingEnd &) {}, {});
        QVERIFY(sway.movePointer(pointer));
        QTRY_COMPARE(screen->readTakenPointer().value_or(PointerReading{}).position, pointer);

        const QPoint origin = tested.logical.topLeft();
        const QPointF local = QPointF(pointer - origin) * tested.scale;
        const QPoint expected = origin + QPoint(int(std::floor(local.x())), int(std::floor(local.y())));
        const QPoint device = screen->readTakenPointer()->pixel;
        QCOMPARE(device, expected);
        QCOMPARE(screen->displayAt(device), QRect(origin, shown.size()));

        const QRect area = Around.translated(device);
        screen->markSampledArea(Around, 0);
        const QString mismatch = firstMismatch(screen->capture(area), area, shown, origin);
        screen->giveBack();
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
};

QTEST_GUILESS_MAIN(TestWlrOutputs)
#include "tst_wlroutputs.moc"
