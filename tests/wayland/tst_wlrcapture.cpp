#include "desktoppattern.h"
#include "headlesssway.h"

#include "screen/wlrdisplay.h"
#include "screen/wlroverlay.h"
#include "screen/wlrregioncapture.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two outputs side by side, the second shorter, so the desktop has a part outside them.
const QList<QRect> Outputs{{0, 0, 1280, 720}, {1280, 0, 640, 480}};
// Where the pointer waits while regions elsewhere are read: the headless compositor draws
// the pointer into every capture.
constexpr QPoint PointerPark(1900, 470);

QRgb expectedPixel(QPoint position)
{
    for (const QRect &output : Outputs) {
        if (output.contains(position))
            return 0xff000000u | desktopPatternRgb(position.x(), position.y());
    }
    return qRgb(0, 0, 0);
}

// The first pixel of `image` (whose pixel (0, 0) lies at `topLeft`) that differs from the
// desktop picture, described; empty when all match.
QString firstMismatch(const QImage &image, QPoint topLeft)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint position = topLeft + QPoint(x, y);
            const QRgb actual = image.pixel(x, y);
            if (actual != expectedPixel(position))
                return QStringLiteral("at %1,%2: %3 instead of %4")
                    .arg(position.x())
                    .arg(position.y())
                    .arg(actual, 8, 16, QLatin1Char('0'))
                    .arg(expectedPixel(position), 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

} // namespace

// The wlroots screen access against a real headless sway.
class TestWlrCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_sway = std::make_unique<HeadlessSway>(Outputs);
        QVERIFY2(m_sway->error().isEmpty(), qPrintable(m_sway->error()));
        m_sway->exportEnvironment();
        m_display = WlrDisplay::connectToCompositor();
        QVERIFY(m_display);
    }

    void cleanup()
    {
        m_display.reset();
        m_sway.reset();
    }

    void outputsLieAtTheirLogicalPositions()
    {
        QList<QRect> found;
        for (const auto &output : m_display->outputs())
            found.append(output->logical);
        std::sort(found.begin(), found.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
        QCOMPARE(found, Outputs);
    }

    void capturesRegion_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::newRow("inside the first output") << QRect(300, 200, 166, 130);
        QTest::newRow("across both outputs") << QRect(1200, 100, 166, 130);
        QTest::newRow("past the desktop's left and top") << QRect(-20, -10, 33, 26);
        QTest::newRow("below the shorter output") << QRect(1500, 420, 166, 130);
        QTest::newRow("outside every output") << QRect(1400, 600, 8, 6);
    }

    void capturesRegion()
    {
        QFETCH(QRect, region);
        QVERIFY(m_sway->movePointer(PointerPark));
        WlrRegionCapture capture(*m_display);
        QImage image(region.size(), QImage::Format_RGB32);
        // Twice: the second capture reuses the buffers of the first.
        for (int round = 0; round < 2; ++round) {
            image.fill(Qt::white);
            QVERIFY(capture.capture(image, region.topLeft()));
            const QString mismatch = firstMismatch(image, region.topLeft());
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }

    void capturesWhatGrimSees()
    {
        const QRect region(1000, 300, 166, 130);
        QVERIFY(m_sway->movePointer(PointerPark));
        WlrRegionCapture capture(*m_display);
        QImage image(region.size(), QImage::Format_RGB32);
        QVERIFY(capture.capture(image, region.topLeft()));
        QCOMPARE(image, m_sway->grab(region));
    }

    void overlayFollowsThePointerOnEveryOutput_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::newRow("first output") << QPoint(900, 500);
        QTest::newRow("second output") << QPoint(1500, 100);
        QTest::newRow("first pixel of the second output") << QPoint(1280, 0);
    }

    // The pixel under the pointer must be the desktop's, not the pointer's image.
    void overlayFollowsThePointerOnEveryOutput()
    {
        QFETCH(QPoint, position);
        WlrOverlay overlay(*m_display);
        overlay.show();
        QVERIFY(m_sway->movePointer(position));
        QTRY_COMPARE(overlay.pointerPosition().value_or(QPointF(-1, -1)), QPointF(position));
        QVERIFY(overlay.pointerOutput());
        QVERIFY(overlay.pointerOutput()->logical.contains(position));

        WlrRegionCapture capture(*m_display);
        const QPoint topLeft = position - QPoint(16, 13);
        QImage image(33, 26, QImage::Format_RGB32);
        QVERIFY(capture.capture(image, topLeft));
        const QString mismatch = firstMismatch(image, topLeft);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void overlayReportsClickAndEscape()
    {
        WlrOverlay overlay(*m_display);
        QSignalSpy clicked(&overlay, &WlrOverlay::clicked);
        QSignalSpy cancelled(&overlay, &WlrOverlay::cancelled);
        overlay.show();
        QVERIFY(m_sway->movePointer({640, 360}));
        QTRY_VERIFY(overlay.pointerPosition().has_value());
        QVERIFY(m_sway->click());
        QTRY_COMPARE(clicked.size(), 1);
        QCOMPARE(cancelled.size(), 0);

        QVERIFY(m_sway->startKeyPress(QStringLiteral("Escape")));
        QTRY_COMPARE(cancelled.size(), 1);
        QCOMPARE(clicked.size(), 1);
    }

    void hiddenOverlayLetsThePointerGo()
    {
        WlrOverlay overlay(*m_display);
        QSignalSpy clicked(&overlay, &WlrOverlay::clicked);
        overlay.show();
        QVERIFY(m_sway->movePointer({640, 360}));
        QTRY_VERIFY(overlay.pointerPosition().has_value());
        overlay.hide();
        QVERIFY(!overlay.pointerPosition().has_value());
        QVERIFY(m_sway->click());
        QVERIFY(m_display->roundtrip());
        QCoreApplication::processEvents();
        QCOMPARE(clicked.size(), 0);
    }

private:
    std::unique_ptr<HeadlessSway> m_sway;
    std::unique_ptr<WlrDisplay> m_display;
};

QTEST_GUILESS_MAIN(TestWlrCapture)
#include "tst_wlrcapture.moc"
