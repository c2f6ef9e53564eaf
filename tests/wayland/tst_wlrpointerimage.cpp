#include "desktoplayout.h"
#include "desktoppattern.h"
#include "headlesssway.h"

#include "screen/wlrscreen.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// An output at scale 1 and one at scale 2 beside it.
const DesktopLayout Desktop{{{0, 0, 1280, 720}, {1280, 0, 320, 240}}, {1, 2}};

QRgb desktopAt(QPoint device)
{
    return 0xff000000u | desktopPatternRgb(device.x(), device.y());
}

// What the pointer's image shows at a device pixel `relative` to the pointer's, or nothing.
using PointerDrawing = std::function<std::optional<QRgb>(QPoint relative)>;

// The ring around `area` (relative to the pointer's pixel): one pixel of desktop, then light
// and dark rings of one logical pixel each.
PointerDrawing ringAround(const QRect &area, int scale)
{
    return [area, scale](QPoint relative) -> std::optional<QRgb> {
        const int outside = std::max({area.left() - relative.x(), relative.x() - area.right(),
                                      area.top() - relative.y(), relative.y() - area.bottom()});
        if (outside <= 1 || outside > 1 + 2 * scale)
            return std::nullopt;
        return outside <= 1 + scale ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    };
}

// The first device pixel of `seen` (whose pixel (0, 0) is the device pixel `topLeft`) that
// is neither what the pointer's image draws there nor, where it draws nothing, the desktop.
QString firstMismatch(const QImage &seen, QPoint topLeft, QPoint pointer, const PointerDrawing &drawing)
{
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const QPoint device = topLeft + QPoint(x, y);
            const QRgb expected = drawing(device - pointer).value_or(desktopAt(device));
            if (seen.pixel(x, y) != expected)
                return QStringLiteral("device pixel %1,%2 (%3,%4 from the pointer's) is %5 instead of %6")
                    .arg(device.x())
                    .arg(device.y())
                    .arg(device.x() - pointer.x())
                    .arg(device.y() - pointer.y())
                    .arg(seen.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

const PointerDrawing NothingDrawn = [](QPoint) {
    return std::nullopt;
};

// A lens to the right of the pointer, clear of the area, with a transparent middle; every
// pixel of its own colour. An odd hot spot, so at scale 2 it falls between surface units.
constexpr QPoint LensHotSpot(11, 31);
constexpr int LensLeft = 40;

QImage lensPicture()
{
    QImage lens(100, 60, QImage::Format_ARGB32_Premultiplied);
    lens.fill(Qt::transparent);
    for (int y = 0; y < lens.height(); ++y) {
        for (int x = LensLeft; x < lens.width(); ++x)
            lens.setPixel(x, y, qRgb(200, x * 2, y * 4));
    }
    return lens;
}

PointerDrawing lensDrawing(const QImage &lens)
{
    return [lens](QPoint relative) -> std::optional<QRgb> {
        const QPoint pixel = relative + LensHotSpot;
        if (!lens.valid(pixel) || qAlpha(lens.pixel(pixel)) == 0)
            return std::nullopt;
        return lens.pixel(pixel);
    };
}

} // namespace

// The pointer's image while the wlroots eyedropper samples: a ring around the area read, or
// the caller's picture, which the compositor draws into its frames and must therefore
// never lie inside a capture; and the button that ends sampling.
class TestWlrPointerImage : public QObject
{
    Q_OBJECT

private:
    bool movePointer(QPoint position)
    {
        return m_sway->movePointer(position) && QTest::qWaitFor([&] { return pointer().position == position; });
    }

    PointerReading pointer() const { return m_screen->readTakenPointer().value_or(PointerReading{}); }

    // Captures `area` around the pointer's device pixel, marked as the eyedropper marks it,
    // and compares it with the desktop.
    QString captureMismatch(const QRect &area)
    {
        const QPoint pointer = this->pointer().pixel;
        m_screen->markSampledArea(area, 0);
        const QImage captured = m_screen->capture(area.translated(pointer));
        if (captured.size() != area.size())
            return QStringLiteral("no capture");
        return firstMismatch(captured, pointer + area.topLeft(), pointer, NothingDrawn);
    }

    // What grim sees of the device pixels `margin` around `area` (relative to the pointer's
    // pixel), compared with `drawing` over the desktop. The compositor draws the pointer's
    // image at its own pointer position, which clients learn rounded to 1/256 pixel: where
    // that lies just short of a pixel's edge, the image is a pixel left of or above the
    // pixel the client reads as the pointer's (sway's "cursor set" lands there for some
    // positions).
    QString screenMismatch(const QRect &area, int margin, const PointerDrawing &drawing)
    {
        const PointerReading reading = this->pointer();
        const QPoint pointer = reading.pixel;
        const QRect device = area.translated(pointer).adjusted(-margin, -margin, margin, margin);
        const int index = Desktop.outputAt(reading.position);
        const QPoint origin = Desktop.outputs[index].topLeft();
        const int scale = Desktop.scales[index];
        const QPoint topLeft = origin + (device.topLeft() - origin) / scale;
        const QPoint end((device.right() + 1 - origin.x() + scale - 1) / scale + origin.x(),
                         (device.bottom() + 1 - origin.y() + scale - 1) / scale + origin.y());
        const QRect logical(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
        const QImage seen = m_sway->grab(logical);
        if (seen.size() != logical.size() * scale)
            return QStringLiteral("grim read %1x%2").arg(seen.width()).arg(seen.height());
        QString mismatch;
        for (const QPoint shift : {QPoint(0, 0), QPoint(-1, 0), QPoint(0, -1), QPoint(-1, -1)}) {
            const QString shifted = firstMismatch(seen, origin + (topLeft - origin) * scale, pointer + shift, drawing);
            if (shifted.isEmpty())
                return {};
            if (mismatch.isEmpty())
                mismatch = shifted;
        }
        return mismatch;
    }

private Q_SLOTS:
    void init()
    {
        m_sway = std::make_unique<HeadlessSway>(Desktop.outputs, Desktop.scales);
        QVERIFY2(m_sway->error().isEmpty(), qPrintable(m_sway->error()));
        m_sway->exportEnvironment();
        m_screen = WlrScreenAccess::create();
        QVERIFY(m_screen);
        m_ended.clear();
        m_screen->take(
            [this](const SamplingEnd &end) {
                m_ended.append(end.reason == SamplingEnd::Reason::Clicked ? end.button : Qt::NoButton);
            },
            {});
    }

    void cleanup()
    {
        if (m_screen)
            m_screen->giveBack();
        m_screen.reset();
        m_sway.reset();
    }

    void ringSurroundsTheAreaAndMovesWithThePointer_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QRect>("area");
        QTest::newRow("scale 1, the window's area at zoom 5") << QPoint(600, 400) << QRect(-16, -13, 33, 26);
        QTest::newRow("scale 1, the window's area at zoom 1") << QPoint(600, 400) << QRect(-83, -65, 166, 130);
        QTest::newRow("scale 2, the window's area at zoom 5") << QPoint(1400, 100) << QRect(-16, -13, 33, 26);
        QTest::newRow("scale 2, the window's area at zoom 1") << QPoint(1440, 120) << QRect(-83, -65, 166, 130);
    }

    // With the pointer moving a few pixels between captures, every captured pixel is the
    // desktop's; the ring lies just outside the area, and the compositor moves it with the
    // pointer without a capture in between.
    void ringSurroundsTheAreaAndMovesWithThePointer()
    {
        QFETCH(QPoint, start);
        QFETCH(QRect, area);
        const int scale = Desktop.scales[Desktop.outputAt(start)];
        QPoint position = start;
        for (const QPoint step : {QPoint(0, 0), QPoint(3, 0), QPoint(-3, 2), QPoint(1, -5)}) {
            position += step;
            QVERIFY(movePointer(position));
            QCOMPARE(pointer().pixel, Desktop.devicePixel(position));
            const QString mismatch = captureMismatch(area);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
        QString mismatch = screenMismatch(area, 2 + 2 * scale, ringAround(area, scale));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        QVERIFY(movePointer(position + QPoint(7, -4)));
        mismatch = screenMismatch(area, 2 + 2 * scale, ringAround(area, scale));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The ring is drawn in the device pixels of the output the pointer is on, so it is drawn
    // afresh when the pointer goes onto an output of another scale, and back.
    void ringFollowsThePointerOntoAnOutputOfAnotherScale()
    {
        const QRect area(-16, -13, 33, 26);
        for (const QPoint position : {QPoint(600, 400), QPoint(1400, 100), QPoint(900, 300)}) {
            QVERIFY(movePointer(position));
            QString mismatch = captureMismatch(area);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            const int scale = Desktop.scales[Desktop.outputAt(position)];
            mismatch = screenMismatch(area, 2 + 2 * scale, ringAround(area, scale));
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }

    void pointerPictureStaysClearOfTheCapture_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::newRow("scale 1") << QPoint(600, 400);
        QTest::newRow("scale 2") << QPoint(1400, 100);
    }

    // A picture set by the caller replaces the ring: it is on screen around the hot spot,
    // and the area read next to it is still exactly the desktop. A null picture brings the
    // ring back.
    void pointerPictureStaysClearOfTheCapture()
    {
        QFETCH(QPoint, position);
        const QRect area(-16, -13, 33, 26);
        const int scale = Desktop.scales[Desktop.outputAt(position)];
        QVERIFY(movePointer(position));
        QString mismatch = captureMismatch(area);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        const QImage lens = lensPicture();
        m_screen->setPointerPicture(lens, LensHotSpot);
        mismatch = captureMismatch(area);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        const QRect lensArea = QRect(-LensHotSpot, lens.size()) | area;
        mismatch = screenMismatch(lensArea, 4, lensDrawing(lens));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        m_screen->setPointerPicture(QImage(), {});
        mismatch = captureMismatch(area);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        mismatch = screenMismatch(lensArea, 4, ringAround(area, scale));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void samplingEndsWithTheButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void samplingEndsWithTheButton()
    {
        QFETCH(Qt::MouseButton, button);
        QVERIFY(movePointer({600, 400}));
        m_screen->setPointerPicture(lensPicture(), LensHotSpot);
        QVERIFY(m_sway->click(button));
        QTRY_COMPARE(m_ended.size(), 1);
        QCOMPARE(m_ended.first(), button);
    }

    void escapeEndsSamplingWithNoButton()
    {
        QVERIFY(movePointer({600, 400}));
        m_screen->setPointerPicture(lensPicture(), LensHotSpot);
        QVERIFY(m_sway->startKeyPress(QStringLiteral("Escape")));
        QTRY_COMPARE(m_ended.size(), 1);
        QCOMPARE(m_ended.first(), Qt::NoButton);
    }

private:
    std::unique_ptr<HeadlessSway> m_sway;
    std::unique_ptr<WlrScreenAccess> m_screen;
    QList<Qt::MouseButton> m_ended;
};

QTEST_GUILESS_MAIN(TestWlrPointerImage)
#include "tst_wlrpointerimage.moc"
