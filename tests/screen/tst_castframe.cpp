#include "screen/castframe.h"

#include <QTest>

#include <vector>

// A cast frame's pixels as a desktop region: byte order, padded rows, the frame's place on
// the desktop and regions that reach past its edges.
class TestCastFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesWhatTheFrameShows_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QRect>("rect");

        const int bgrx = int(CastPixelOrder::Bgrx);
        const int rgbx = int(CastPixelOrder::Rgbx);
        QTest::newRow("BGRx inside") << bgrx << QPoint(0, 0) << QRect(2, 1, 3, 2);
        QTest::newRow("RGBx inside") << rgbx << QPoint(0, 0) << QRect(2, 1, 3, 2);
        QTest::newRow("placed frame") << bgrx << QPoint(100, 50) << QRect(101, 52, 4, 3);
        QTest::newRow("past the top-left") << bgrx << QPoint(100, 50) << QRect(97, 48, 6, 5);
        QTest::newRow("past the bottom-right") << rgbx << QPoint(0, 0) << QRect(5, 3, 6, 4);
        QTest::newRow("beside the frame") << bgrx << QPoint(100, 50) << QRect(0, 0, 5, 5);
    }

    // Every pixel is the frame's own where the frame shows it and untouched elsewhere. The
    // stored words are compared, since pixel() hides the fourth byte: it must be 0xff, or Qt
    // paints the image wrongly onto one with alpha.
    void copiesWhatTheFrameShows()
    {
        QFETCH(int, order);
        QFETCH(QPoint, origin);
        QFETCH(QRect, rect);

        const QSize size(8, 5);
        // Rows padded beyond the pixels, as producers may align them.
        const int stride = size.width() * 4 + 12;
        std::vector<uchar> bytes(size_t(stride * size.height()), 0xee);
        const auto colourAt = [](int x, int y) {
            return qRgb(10 * x + 1, 20 * y + 2, 3 * x + 5 * y + 3);
        };
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                uchar *pixel = bytes.data() + y * stride + x * 4;
                const QRgb c = colourAt(x, y);
                const bool bgr = order == int(CastPixelOrder::Bgrx);
                pixel[0] = uchar(bgr ? qBlue(c) : qRed(c));
                pixel[1] = uchar(qGreen(c));
                pixel[2] = uchar(bgr ? qRed(c) : qBlue(c));
                pixel[3] = 0; // the fourth byte means nothing, not even transparency
            }
        }
        const CastFrame frame{bytes.data(), stride, size, CastPixelOrder(order), origin};

        const QRgb untouched = qRgb(1, 2, 3);
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(untouched);
        copyFrameRegion(frame, rect, image);

        for (int y = 0; y < rect.height(); ++y) {
            const auto *stored = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < rect.width(); ++x) {
                const QPoint inFrame = rect.topLeft() + QPoint(x, y) - origin;
                const bool shown = QRect(QPoint(), size).contains(inFrame);
                const QRgb expected = shown ? colourAt(inFrame.x(), inFrame.y()) : untouched;
                QCOMPARE(stored[x], expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCastFrame)
#include "tst_castframe.moc"
