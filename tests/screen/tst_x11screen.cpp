#include "screen/x11screen.h"
#include "visualpixels.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

// The X11 backend on the server of with-xvfb.sh, started at each depth a desktop may have
// (--depth).
class TestX11Screen : public QObject
{
    Q_OBJECT

private:
    static xcb_connection_t *connection()
    {
        return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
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
        QCOMPARE(screen->capture(captured), expected);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    TestX11Screen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11screen.moc"
