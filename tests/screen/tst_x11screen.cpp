#include "screen/qtscreen.h"
#include "screen/x11screen.h"
#include "visualpixels.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

// The X11 backend on the server of with-xvfb.sh, started at each depth a desktop may have
// (--depth) with room for the root to grow (--room 1640x700).
class TestX11Screen : public QObject
{
    Q_OBJECT

private:
    static xcb_connection_t *connection()
    {
        return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    }

    static void xrandr(const QStringList &arguments)
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xrandr"), arguments), 0);
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void captureGivesTheServersColours_data()
    {
        QTest::addColumn<quint32>("pixel");
        const xcb_visualtype_t *visual = visualpixels::rootVisual(visualpixels::firstScreen(connection()));
        QVERIFY(visual);
        for (const auto &[name, pixel] : visualpixels::knownPixels(visual))
            QTest::newRow(name) << quint32(pixel);
    }

    // Each pixel value reads as the colour the server reports for it. The block of it is
    // captured from an odd column with its complement around it, so a pixel read from the
    // wrong place in the reply shows too.
    void captureGivesTheServersColours()
    {
        QFETCH(quint32, pixel);
        const xcb_visualtype_t *visual = visualpixels::rootVisual(visualpixels::firstScreen(connection()));
        const uint32_t around = ~pixel & (visual->red_mask | visual->green_mask | visual->blue_mask);
        const QRect block(101, 51, 3, 2);
        visualpixels::paint(connection(), around, block, pixel);

        const auto screen = X11ScreenAccess::create();
        QVERIFY(screen);
        const QRect captured(99, 50, 7, 3);
        QImage expected(captured.size(), QImage::Format_RGB32);
        expected.fill(visualpixels::serverColour(connection(), around));
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                expected.setPixel(x - captured.x(), y - captured.y(), visualpixels::serverColour(connection(), pixel));
        QCOMPARE(screen->regionCapture()->capture(captured), expected);
    }

    void readsEveryDevicePixel_data()
    {
        QTest::addColumn<QString>("monitor");
        QTest::addColumn<QRect>("device");
        QTest::newRow("A") << QStringLiteral("A") << QRect(0, 0, 800, 600);
        QTest::newRow("B, placed") << QStringLiteral("B") << QRect(800, 100, 640, 480);
    }

    // Each device pixel of the monitor's last row, last column and diagonal, whose logical
    // position a fractional scale factor puts between whole ones: Qt's position of it reads as
    // that pixel in either backend, and the pointer on it reads as it and that position.
    void readsEveryDevicePixel()
    {
        QFETCH(QString, monitor);
        QFETCH(QRect, device);
        const QList<QScreen *> screens = QGuiApplication::screens();
        const auto screen = std::find_if(screens.begin(), screens.end(),
                                         [&](const QScreen *screen) { return screen->name() == monitor; });
        QVERIFY(screen != screens.end());
        const qreal ratio = (*screen)->devicePixelRatio();
        const auto x11 = X11ScreenAccess::create();
        QVERIFY(x11);
        QtScreenAccess qt;

        std::vector<QPoint> pixels;
        for (int x = device.left(); x <= device.right(); ++x)
            pixels.emplace_back(x, device.bottom());
        for (int y = device.top(); y <= device.bottom(); ++y)
            pixels.emplace_back(device.right(), y);
        for (int step = 0; step < device.height(); ++step)
            pixels.push_back(device.topLeft() + QPoint(step, step));
        // Qt keeps the monitor's top-left and scales the rest.
        const auto logicalOf = [&](QPoint pixel) {
            return QPointF(device.topLeft()) + QPointF(pixel - device.topLeft()) / ratio;
        };
        const auto warpPointer = [](QPoint pixel) {
            xcb_warp_pointer(connection(), XCB_NONE, visualpixels::firstScreen(connection())->root, 0, 0, 0, 0,
                             int16_t(pixel.x()), int16_t(pixel.y()));
        };

        // Away from every monitor, so that the X11 backend cannot take the pointer's pixel for
        // the position's.
        warpPointer(QPoint(1439, 0));
        for (const QPoint &pixel : pixels) {
            QCOMPARE(x11->pointerFollower()->readingAt(logicalOf(pixel)).pixel, pixel);
            QCOMPARE(qt.pointerFollower()->readingAt(logicalOf(pixel)).pixel, pixel);
        }
        for (const QPoint &pixel : pixels) {
            warpPointer(pixel);
            const std::optional<PointerReading> pointer = x11->pointerFollower()->readPointer();
            QVERIFY(pointer);
            QCOMPARE(*pointer, (PointerReading{pixel, logicalOf(pixel).toPoint()}));
        }
    }

    // `xrandr --fb` grows the root while the monitors stay as they were: a monitor that lay
    // beyond the root shows what the root now holds there.
    void followsTheRootAsItGrows()
    {
        const uint32_t pixel =
            visualpixels::stepsBelowTheTop(visualpixels::rootVisual(visualpixels::firstScreen(connection())), 3);
        visualpixels::paint(connection(), pixel);
        const QRgb colour = visualpixels::serverColour(connection(), pixel);
        xrandr({QStringLiteral("--setmonitor"), QStringLiteral("C"), QStringLiteral("200/50x150/38+1440+500"),
                QStringLiteral("none")});
        // Qt has taken in the new monitor, so no later news of it refreshes the backend.
        QVERIFY(QTest::qWaitFor([] {
            const QList<QScreen *> screens = QGuiApplication::screens();
            return std::any_of(screens.begin(), screens.end(),
                               [](const QScreen *screen) { return screen->name() == QLatin1String("C"); });
        }));
        const auto screen = X11ScreenAccess::create();
        QVERIFY(screen);
        const QRect beyond(1500, 620, 1, 1);
        QCOMPARE(screen->regionCapture()->displayAt(beyond.topLeft()), QRect(1440, 500, 200, 150));
        QCOMPARE(screen->regionCapture()->capture(beyond).pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(screen->regionCapture()->capture(QRect(1000, 300, 1, 1)).pixel(0, 0), colour);

        xrandr({QStringLiteral("--fb"), QStringLiteral("1640x700")});
        QVERIFY(QTest::qWaitFor([&] { return screen->regionCapture()->capture(beyond).pixel(0, 0) == colour; }));

        xrandr({QStringLiteral("--fb"), QStringLiteral("1440x600")});
        QVERIFY(QTest::qWaitFor([&] { return screen->regionCapture()->capture(beyond).pixel(0, 0) == qRgb(0, 0, 0); }));
        xrandr({QStringLiteral("--delmonitor"), QStringLiteral("C")});
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    TestX11Screen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11screen.moc"
