#include "desktoppattern.h"
#include "headlesssway.h"
#include "processcputime.h"

#include "screen/wlrdisplay.h"
#include "screen/wlroverlay.h"
#include "screen/wlrregioncapture.h"
#include "screen/wlrshmbuffer.h"

#include <wayland/wlr-layer-shell-unstable-v1-client.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <wayland-client.h>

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
        QCOMPARE(clicked.first().first().value<Qt::MouseButton>(), Qt::LeftButton);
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

    // A protocol error that arrives with other events leaves them queued for good; reading
    // on must not spin, and the connection reports itself lost once.
    void protocolErrorBreaksTheConnectionWithoutSpinning()
    {
        QSignalSpy lost(m_display.get(), &WlrDisplay::connectionLost);
        wl_callback *answered = wl_display_sync(m_display->display());
        wl_surface *surface = wl_compositor_create_surface(m_display->compositor());
        zwlr_layer_surface_v1 *layerSurface = zwlr_layer_shell_v1_get_layer_surface(
            m_display->layerShell(), surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "pigmora-test");
        zwlr_layer_surface_v1_set_anchor(layerSurface, 0xff);

        WlrRegionCapture capture(*m_display);
        QImage image(8, 8, QImage::Format_RGB32);
        QVERIFY(!capture.capture(image, QPointF(10, 10)));
        const double cpuBefore = processCpuSeconds();
        QTest::qWait(300);
        QVERIFY2(processCpuSeconds() - cpuBefore < 0.2, "the event loop spins on the broken connection");
        QVERIFY(m_display->isBroken());
        QCOMPARE(lost.size(), 1);
        QVERIFY(!m_display->roundtrip());
        QVERIFY(!capture.capture(image, QPointF(10, 10)));
        QCOMPARE(lost.size(), 1);
        zwlr_layer_surface_v1_destroy(layerSurface);
        wl_surface_destroy(surface);
        wl_callback_destroy(answered);
    }

    void shmBufferRefusesSizesOutOfBounds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("stride");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ordinary") << 166 << 130 << 664 << true;
        QTest::newRow("padded rows") << 166 << 130 << 704 << true;
        QTest::newRow("largest side") << WlrShmBuffer::MaxSide << 1 << WlrShmBuffer::MaxSide * 4 << true;
        QTest::newRow("no width") << 0 << 130 << 664 << false;
        QTest::newRow("no height") << 166 << 0 << 664 << false;
        QTest::newRow("negative width, as a huge unsigned one reads") << -4 << 130 << 664 << false;
        QTest::newRow("wider than any display")
            << WlrShmBuffer::MaxSide + 1 << 1 << (WlrShmBuffer::MaxSide + 1) * 4 << false;
        QTest::newRow("taller than any display") << 1 << WlrShmBuffer::MaxSide + 1 << 4 << false;
        QTest::newRow("stride shorter than a row") << 166 << 130 << 660 << false;
        QTest::newRow("stride past any row") << 16 << 16 << WlrShmBuffer::MaxSide * 4 + 4 << false;
    }

    void shmBufferRefusesSizesOutOfBounds()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, stride);
        QFETCH(bool, accepted);
        WlrShmBuffer buffer;
        QCOMPARE(buffer.ensure(m_display->shm(), WL_SHM_FORMAT_XRGB8888, width, height, stride), accepted);
        QCOMPARE(buffer.data() != nullptr, accepted);
        QVERIFY(m_display->roundtrip());
    }

private:
    std::unique_ptr<HeadlessSway> m_sway;
    std::unique_ptr<WlrDisplay> m_display;
};

QTEST_GUILESS_MAIN(TestWlrCapture)
#include "tst_wlrcapture.moc"
