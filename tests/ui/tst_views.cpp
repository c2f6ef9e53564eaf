// The brightness slider, the gradient strips and the colour wheel of the running window,
// driven as a user drives them.
#include "windowdriver.h"

#include "colour/conversions.h"
#include "colour/hsvlibrary.h"
#include "views/bitmap24.h"
#include "views/colorwheel.h"
#include "views/imageview.h"
#include "views/strips.h"

#include <QLocale>
#include <QMouseEvent>

#include <functional>

using pigmora::packColor;
using pigmora::TColor;

namespace {

constexpr int stripWidth = 105;
constexpr int stripHeight = 5;
constexpr int wheelSize = 104;

// Something a user does to the window before the views are checked.
using Action = std::function<void(WindowDriver &)>;

QRgb rgbOf(const pigmora::RGBTriple &pixel)
{
    return qRgb(pixel.red, pixel.green, pixel.blue);
}

QRgb hsvPixel(int H, int S, int V)
{
    pigmora::RGBTriple pixel;
    pigmora::HSVToRGBTriple(H, S, V, pixel);
    return rgbOf(pixel);
}

// A core bitmap as an image control shows it: wrapped as blue-green-red rows and copied.
QImage shownAs(const pigmora::Bitmap24 &bitmap)
{
    return QImage(reinterpret_cast<const uchar *>(bitmap.data()), bitmap.width(), bitmap.height(), bitmap.width() * 3,
                  QImage::Format_BGR888)
        .copy();
}

// Empty when the two pictures have the same size and pixels; else where they first differ.
QString pictureDifference(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size())
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(shown.pixel(x, y)).name(), QColor(expected.pixel(x, y)).name());
        }
    }
    return {};
}

// Pulls a slider's thumb to a position and lets go, as a mouse drag does.
void dragSlider(QScrollBar *slider, int position)
{
    slider->setSliderDown(true);
    slider->setSliderPosition(position);
    slider->setSliderDown(false);
}

// Moves a slider as a user does: a drag to the position, or an arrow or page step.
void moveSlider(QScrollBar *slider, QAbstractSlider::SliderAction action, int position)
{
    if (action == QAbstractSlider::SliderMove)
        dragSlider(slider, position);
    else
        slider->triggerAction(action);
}

// Empty when the hue and saturation sliders show the pick, the value slider the value,
// and the colour is the HSV conversion of the three; else what differs.
QString pickDifference(WindowDriver &driver, int hue, int saturation, int value)
{
    int red = 0, green = 0, blue = 0;
    pigmora::HSVToRGB(hue, saturation, value, red, green, blue);
    const int shown[] = {driver.slider("ScrollBarHue")->value(), driver.slider("ScrollBarSaturation")->value(),
                         driver.slider("ScrollBarValue")->value()};
    const TColor color = driver.color();
    if (shown[0] == hue && shown[1] == saturation && shown[2] == value && color == packColor(red, green, blue))
        return {};
    return QStringLiteral("sliders H %1 S %2 V %3 and colour %4; expected H %5 S %6 V %7 and colour %8")
        .arg(shown[0])
        .arg(shown[1])
        .arg(shown[2])
        .arg(QColor(pigmora::redOf(color), pigmora::greenOf(color), pigmora::blueOf(color)).name())
        .arg(hue)
        .arg(saturation)
        .arg(value)
        .arg(QColor(red, green, blue).name());
}

#define PIGMORA_VERIFY_PICK(driver, hue, saturation, value)                                                            \
    do {                                                                                                               \
        const QString difference = pickDifference((driver), (hue), (saturation), (value));                             \
        QVERIFY2(difference.isEmpty(), qPrintable(difference));                                                        \
    } while (false)

#define PIGMORA_COMPARE_PICTURE(shown, expected)                                                                       \
    do {                                                                                                               \
        const QString difference = pictureDifference((shown), (expected));                                             \
        QVERIFY2(difference.isEmpty(), qPrintable(difference));                                                        \
    } while (false)

// The level of strip column x, worked out from the rule rather than from the core: 17x/7
// truncated, one lower on the multiples of 7 where the double 255/105 falls just short.
int expectedLevel(int x)
{
    return x > 0 && x % 7 == 0 ? 17 * x / 7 - 1 : 17 * x / 7;
}

ImageView *image(WindowDriver &driver, const char *name)
{
    return driver.find<ImageView>(name);
}

QPoint centreOfWheel()
{
    return {wheelSize / 2, wheelSize / 2};
}

// Mouse events delivered to the wheel itself, as the window system delivers them while the
// wheel holds the pointer (QTest's widget functions would take (0, 0) for the centre).
class WheelMouse
{
public:
    explicit WheelMouse(WindowDriver &driver) : m_wheel(driver.find<ImageView>("imgColorWheel")) { }

    void press(Qt::MouseButton button, QPointF at)
    {
        m_held.setFlag(button);
        send(QEvent::MouseButtonPress, button, at);
    }
    void move(QPointF at) { send(QEvent::MouseMove, Qt::NoButton, at); }
    void release(Qt::MouseButton button, QPointF at)
    {
        m_held.setFlag(button, false);
        send(QEvent::MouseButtonRelease, button, at);
    }

private:
    void send(QEvent::Type type, Qt::MouseButton button, QPointF at)
    {
        QMouseEvent event(type, at, m_wheel->mapToGlobal(at), button, m_held, Qt::NoModifier);
        QApplication::sendEvent(m_wheel, &event);
    }

    ImageView *m_wheel;
    Qt::MouseButtons m_held;
};

} // namespace

Q_DECLARE_METATYPE(Action)

class ViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Brightness slider

    // Every row of the worked table, from a colour set through the boxes or the RGB
    // sliders, the brightness slider moved by a step, a page or a drag.
    void brightnessWorkedTable_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<bool>("viaSliders");
        QTest::addColumn<int>("B");
        QTest::addColumn<QAbstractSlider::SliderAction>("action");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("brightnessAfter");

        const auto page = QAbstractSlider::SliderPageStepAdd;
        const auto step = QAbstractSlider::SliderSingleStepAdd;
        const auto drag = QAbstractSlider::SliderMove;
        QTest::newRow("grey up a page: step 10")
            << QList<int>{100, 100, 100} << false << 110 << page << QList<int>{110, 110, 110} << 110;
        QTest::newRow("grey dragged: step 10")
            << QList<int>{100, 100, 100} << true << 110 << drag << QList<int>{110, 110, 110} << 110;
        QTest::newRow("red at 255 stays out, slider falls back to 139")
            << QList<int>{255, 100, 50} << false << 140 << drag << QList<int>{255, 107, 57} << 139;
        QTest::newRow("red at 0 stays out of lowering")
            << QList<int>{0, 100, 200} << true << 90 << drag << QList<int>{0, 85, 185} << 90;
        QTest::newRow("raised channels clamp at 255")
            << QList<int>{250, 250, 0} << false << 200 << drag << QList<int>{255, 255, 34} << 181;
        QTest::newRow("two channels at 255: step 3 by one arrow step")
            << QList<int>{255, 255, 0} << true << 171 << step << QList<int>{255, 255, 3} << 171;
        QTest::newRow("one arrow step from brightness 0")
            << QList<int>{1, 0, 0} << false << 1 << step << QList<int>{2, 1, 1} << 1;
        QTest::newRow("pulled to 0 gives black")
            << QList<int>{10, 20, 30} << false << 0 << drag << QList<int>{0, 0, 0} << 0;
        QTest::newRow("pulled to 255 gives white")
            << QList<int>{200, 210, 220} << true << 255 << drag << QList<int>{255, 255, 255} << 255;
        QTest::newRow("grey down one arrow step lowers all three")
            << QList<int>{100, 100, 100} << false << 99 << QAbstractSlider::SliderSingleStepSub
            << QList<int>{99, 99, 99} << 99;
    }

    void brightnessWorkedTable()
    {
        QFETCH(QList<int>, before);
        QFETCH(bool, viaSliders);
        QFETCH(int, B);
        QFETCH(QAbstractSlider::SliderAction, action);
        QFETCH(QList<int>, after);
        QFETCH(int, brightnessAfter);

        WindowDriver driver;
        if (viaSliders) {
            dragSlider(driver.slider("ScrollBarRed"), before[0]);
            dragSlider(driver.slider("ScrollBarGreen"), before[1]);
            dragSlider(driver.slider("ScrollBarBlue"), before[2]);
        } else {
            driver.typeRGB(before[0], before[1], before[2]);
        }
        QCOMPARE(driver.color(), packColor(before[0], before[1], before[2]));
        QScrollBar *brightness = driver.slider("ScrollBarBrightness");
        QCOMPARE(brightness->value(), (before[0] + before[1] + before[2]) / 3);

        moveSlider(brightness, action, B);

        QCOMPARE(driver.color(), packColor(after[0], after[1], after[2]));
        QCOMPARE(brightness->value(), brightnessAfter);
        QCOMPARE(brightness->sliderPosition(), brightnessAfter);
        QCOMPARE(driver.slider("ScrollBarRed")->value(), after[0]);
        QCOMPARE(driver.slider("ScrollBarGreen")->value(), after[1]);
        QCOMPARE(driver.slider("ScrollBarBlue")->value(), after[2]);
        QCOMPARE(driver.box("CurrencyEdit2")->text(), QString::number(after[1]));
    }

    // Brightness moves keep no undo point: undo returns to the colour before the last
    // command, and a second undo finds nothing left from the moves.
    void brightnessKeepsNoUndoPoint_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<TColor>("commanded");
        QTest::newRow("after invert") << "btnInvert" << packColor(245, 235, 225);
        QTest::newRow("after random") << "btnRandom" << packColor(219, 8, 0);
    }

    void brightnessKeepsNoUndoPoint()
    {
        QFETCH(QString, command);
        QFETCH(TColor, commanded);

        WindowDriver driver;
        driver.typeRGB(10, 20, 30); // typing keeps no undo point
        driver.click(command.toLatin1().constData());
        QCOMPARE(driver.color(), commanded);

        QScrollBar *brightness = driver.slider("ScrollBarBrightness");
        dragSlider(brightness, 60);
        brightness->triggerAction(QAbstractSlider::SliderPageStepAdd);
        brightness->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QVERIFY(driver.color() != commanded);

        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(10, 20, 30));
        QCOMPARE(brightness->value(), 20);
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(10, 20, 30));
    }

    // Gradient strips

    // After any refresh the six colour strips are the core's strips for the slider
    // positions, and the brightness strip is still the grey ramp.
    void stripsFollowTheSliders_data()
    {
        QTest::addColumn<Action>("action");

        QTest::newRow("black at start") << Action([](WindowDriver &) {});
        QTest::newRow("typed RGB") << Action([](WindowDriver &d) { d.typeRGB(100, 150, 200); });
        QTest::newRow("random") << Action([](WindowDriver &d) { d.click("btnRandom"); });
        QTest::newRow("invert") << Action([](WindowDriver &d) {
            d.typeRGB(12, 200, 99);
            d.click("btnInvert");
        });
        // The HSV sliders differ from the colour's own hue here: the strips follow the sliders.
        QTest::newRow("hue slider on a grey") << Action([](WindowDriver &d) {
            d.typeRGB(128, 128, 128);
            for (int page = 0; page < 5; ++page)
                d.slider("ScrollBarHue")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        });
        QTest::newRow("value slider dragged to 0") << Action([](WindowDriver &d) {
            d.typeRGB(255, 128, 0);
            dragSlider(d.slider("ScrollBarValue"), 0);
        });
        QTest::newRow("hue box with a fraction") << Action([](WindowDriver &d) {
            d.typeRGB(100, 150, 200);
            d.typeInto(d.box("CurrencyEdit4"), QStringLiteral("300.5"));
            d.leaveBox();
        });
        QTest::newRow("fractional red box") << Action([](WindowDriver &d) {
            d.typeRGB(100, 150, 200);
            d.typeInto(d.box("CurrencyEdit1"), QStringLiteral("100.75"));
        });
        QTest::newRow("brightness move") << Action([](WindowDriver &d) {
            d.typeRGB(255, 100, 50);
            dragSlider(d.slider("ScrollBarBrightness"), 140);
        });
        QTest::newRow("wheel pick") << Action([](WindowDriver &d) {
            d.typeRGB(0, 0, 200);
            WheelMouse mouse(d);
            mouse.press(Qt::LeftButton, {30, 20});
            mouse.release(Qt::LeftButton, {30, 20});
        });
        QTest::newRow("undo") << Action([](WindowDriver &d) {
            d.typeRGB(40, 80, 120);
            d.click("btnInvert");
            d.press(Qt::CTRL | Qt::Key_Z);
        });
    }

    void stripsFollowTheSliders()
    {
        QFETCH(Action, action);

        WindowDriver driver;
        action(driver);

        const int R = driver.slider("ScrollBarRed")->value();
        const int G = driver.slider("ScrollBarGreen")->value();
        const int B = driver.slider("ScrollBarBlue")->value();
        const int H = driver.slider("ScrollBarHue")->value();
        const int S = driver.slider("ScrollBarSaturation")->value();
        const int V = driver.slider("ScrollBarValue")->value();
        const char *const rgbStrips[] = {"imgRed", "imgGreen", "imgBlue"};
        const char *const hsvStrips[] = {"imgHue", "imgSatur", "imgValue"};
        for (int kind = 0; kind < 3; ++kind) {
            PIGMORA_COMPARE_PICTURE(image(driver, rgbStrips[kind])->picture(),
                                    shownAs(pigmora::rgbStripBitmap(kind, stripWidth, stripHeight, R, G, B)));
            PIGMORA_COMPARE_PICTURE(image(driver, hsvStrips[kind])->picture(),
                                    shownAs(pigmora::hsvStripBitmap(kind, stripWidth, stripHeight, H, S, V)));
        }
        PIGMORA_COMPARE_PICTURE(image(driver, "imgBrightness")->picture(),
                                shownAs(pigmora::greyRampBitmap(stripWidth, stripHeight)));
    }

    // At start (black) the red strip runs from black to 252 with the levels of the rule,
    // the hue and saturation strips are black, the value and brightness strips grey ramps.
    void stripsAtStartForBlack()
    {
        WindowDriver driver;
        for (const char *name : {"imgRed", "imgGreen", "imgBlue", "imgBrightness", "imgHue", "imgSatur", "imgValue"}) {
            QCOMPARE(image(driver, name)->size(), QSize(stripWidth, stripHeight));
            QCOMPARE(image(driver, name)->picture().size(), QSize(stripWidth, stripHeight));
        }
        const QImage red = image(driver, "imgRed")->picture();
        const QImage hue = image(driver, "imgHue")->picture();
        const QImage saturation = image(driver, "imgSatur")->picture();
        const QImage value = image(driver, "imgValue")->picture();
        const QImage grey = image(driver, "imgBrightness")->picture();
        for (int y = 0; y < stripHeight; ++y) {
            for (int x = 0; x < stripWidth; ++x) {
                const int level = expectedLevel(x);
                QCOMPARE(red.pixel(x, y), qRgb(level, 0, 0));
                QCOMPARE(hue.pixel(x, y), qRgb(0, 0, 0));
                QCOMPARE(saturation.pixel(x, y), qRgb(0, 0, 0));
                QCOMPARE(value.pixel(x, y), qRgb(level, level, level));
                QCOMPARE(grey.pixel(x, y), qRgb(level, level, level));
            }
        }
        QCOMPARE(red.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(red.pixel(7, 2), qRgb(16, 0, 0));
        QCOMPARE(red.pixel(98, 4), qRgb(237, 0, 0));
        QCOMPARE(red.pixel(104, 0), qRgb(252, 0, 0));
    }

    // The hue strip at full saturation and value shows hue 3 in column 1, 23 in column 7,
    // 178 in column 52 and 356 in column 104, never 360.
    void hueStripColumnsShowTheirHues()
    {
        WindowDriver driver;
        driver.typeRGB(255, 0, 0);
        const QImage hue = image(driver, "imgHue")->picture();
        const std::pair<int, int> columns[] = {{0, 0}, {1, 3}, {7, 23}, {52, 178}, {104, 356}};
        for (const auto &[x, degrees] : columns) {
            for (int y = 0; y < stripHeight; ++y)
                QCOMPARE(hue.pixel(x, y), hsvPixel(degrees, 255, 255));
        }
    }

    // With the saturation slider at 0 the hue strip is one grey of the value's level.
    void hueStripOfAGreyIsUniform()
    {
        WindowDriver driver;
        driver.typeRGB(77, 77, 77);
        const QImage hue = image(driver, "imgHue")->picture();
        for (int y = 0; y < stripHeight; ++y) {
            for (int x = 0; x < stripWidth; ++x)
                QCOMPARE(hue.pixel(x, y), qRgb(77, 77, 77));
        }
    }

    void brightnessStripStaysTheGreyRamp()
    {
        WindowDriver driver;
        const QImage ramp = shownAs(pigmora::greyRampBitmap(stripWidth, stripHeight));
        PIGMORA_COMPARE_PICTURE(image(driver, "imgBrightness")->picture(), ramp);
        driver.typeRGB(30, 200, 90);
        PIGMORA_COMPARE_PICTURE(image(driver, "imgBrightness")->picture(), ramp);
        driver.click("btnRandom");
        PIGMORA_COMPARE_PICTURE(image(driver, "imgBrightness")->picture(), ramp);
        dragSlider(driver.slider("ScrollBarBrightness"), 255);
        PIGMORA_COMPARE_PICTURE(image(driver, "imgBrightness")->picture(), ramp);
        QCOMPARE(driver.color(), packColor(255, 255, 255));
    }

    // Colour wheel

    // Black has value 0, the value the wheel counts as drawn: the wheel stays empty until
    // the value changes, and a return to 0 draws an all-black disc.
    void wheelIsEmptyUntilTheValueChanges()
    {
        WindowDriver driver;
        ImageView *wheel = image(driver, "imgColorWheel");
        QCOMPARE(wheel->size(), QSize(wheelSize, wheelSize));
        QVERIFY(wheel->picture().isNull());
        driver.slider("ScrollBarHue")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        driver.slider("ScrollBarSaturation")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(wheel->picture().isNull());

        QScrollBar *value = driver.slider("ScrollBarValue");
        value->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        const QImage one = wheel->picture();
        PIGMORA_COMPARE_PICTURE(one, shownAs(pigmora::DrawCircle(wheelSize, 1, 0)));

        value->triggerAction(QAbstractSlider::SliderSingleStepSub);
        const QImage zero = wheel->picture();
        QVERIFY(zero.cacheKey() != one.cacheKey());
        PIGMORA_COMPARE_PICTURE(zero, shownAs(pigmora::DrawCircle(wheelSize, 0, 0)));
        for (int y = 0; y < wheelSize; ++y) {
            for (int x = 0; x < wheelSize; ++x)
                QCOMPARE(zero.pixel(x, y), qRgb(0, 0, 0));
        }
    }

    // Whatever changes the value draws the wheel for it: the core's disc on black, with
    // hue 360 straight up, 90 right, 180 down, 270 left and black corners.
    void wheelIsDrawnForTheValue_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("value");

        QTest::newRow("typed RGB") << Action([](WindowDriver &d) { d.typeRGB(100, 150, 200); }) << 200;
        QTest::newRow("random") << Action([](WindowDriver &d) { d.click("btnRandom"); }) << 219;
        QTest::newRow("invert") << Action([](WindowDriver &d) { d.click("btnInvert"); }) << 255;
        QTest::newRow("value slider page") << Action([](WindowDriver &d) {
            d.slider("ScrollBarValue")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        }) << 10;
        QTest::newRow("value box") << Action([](WindowDriver &d) {
            d.typeInto(d.box("CurrencyEdit6"), QStringLiteral("77"));
            d.leaveBox();
        }) << 77;
        QTest::newRow("brightness drag") << Action([](WindowDriver &d) {
            d.typeRGB(0, 100, 200);
            dragSlider(d.slider("ScrollBarBrightness"), 90);
        }) << 185;
    }

    void wheelIsDrawnForTheValue()
    {
        QFETCH(Action, action);
        QFETCH(int, value);

        WindowDriver driver;
        action(driver);
        QCOMPARE(driver.slider("ScrollBarValue")->value(), value);
        const QImage wheel = image(driver, "imgColorWheel")->picture();
        PIGMORA_COMPARE_PICTURE(wheel, shownAs(pigmora::DrawCircle(wheelSize, value, 0)));

        QCOMPARE(wheel.pixel(52, 0), hsvPixel(360, 255, value)); // straight up, on the rim
        QCOMPARE(wheel.pixel(103, 52), hsvPixel(90, 250, value)); // right
        QCOMPARE(wheel.pixel(52, 103), hsvPixel(180, 250, value)); // down
        QCOMPARE(wheel.pixel(0, 52), hsvPixel(270, 255, value)); // left, on the rim
        QCOMPARE(wheel.pixel(52, 52), hsvPixel(180, 0, value)); // centre
        for (const QPoint corner : {QPoint(0, 0), QPoint(103, 0), QPoint(0, 103), QPoint(103, 103)})
            QCOMPARE(wheel.pixel(corner), qRgb(0, 0, 0));
    }

    // A left press picks the hue and saturation of its place and applies them with the
    // value slider's value.
    void leftPressPicksHueAndSaturation_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("saturation");

        QTest::newRow("exact centre") << QPoint(52, 52) << 90 << 0;
        QTest::newRow("rounds the distance before scaling") << QPoint(30, 20) << 325 << 191;
        QTest::newRow("top-left corner, outside the disc") << QPoint(0, 0) << 315 << 255;
        QTest::newRow("straight up") << QPoint(52, 0) << 360 << 255;
        QTest::newRow("right") << QPoint(103, 52) << 90 << 250;
        QTest::newRow("down") << QPoint(52, 103) << 180 << 250;
    }

    void leftPressPicksHueAndSaturation()
    {
        QFETCH(QPoint, at);
        QFETCH(int, hue);
        QFETCH(int, saturation);

        WindowDriver driver;
        driver.typeRGB(0, 0, 200);
        WheelMouse mouse(driver);
        mouse.press(Qt::LeftButton, at);
        PIGMORA_VERIFY_PICK(driver, hue, saturation, 200);
        mouse.release(Qt::LeftButton, at);
        PIGMORA_VERIFY_PICK(driver, hue, saturation, 200);
    }

    // A drag picks all the way, inside and outside the wheel, records exactly one undo
    // point (the colour before the press) and never redraws the wheel.
    void leftDragPicksWithOneUndoPointAndNoRedraw()
    {
        WindowDriver driver;
        driver.click("btnInvert"); // white; its undo point is black
        driver.typeRGB(0, 0, 200); // keeps no undo point
        const QImage before = image(driver, "imgColorWheel")->picture();
        PIGMORA_COMPARE_PICTURE(before, shownAs(pigmora::DrawCircle(wheelSize, 200, 0)));

        WheelMouse mouse(driver);
        mouse.press(Qt::LeftButton, centreOfWheel());
        PIGMORA_VERIFY_PICK(driver, 90, 0, 200);
        mouse.move({30, 20});
        PIGMORA_VERIFY_PICK(driver, 325, 191, 200);
        mouse.move({0, 0});
        PIGMORA_VERIFY_PICK(driver, 315, 255, 200);
        mouse.move({-20, 52}); // outside the image, still held
        PIGMORA_VERIFY_PICK(driver, 270, 255, 200);
        mouse.move({52, 130});
        PIGMORA_VERIFY_PICK(driver, 180, 255, 200);
        mouse.release(Qt::LeftButton, {52, 130});
        PIGMORA_VERIFY_PICK(driver, 180, 255, 200);

        const QImage after = image(driver, "imgColorWheel")->picture();
        QCOMPARE(after.cacheKey(), before.cacheKey());
        PIGMORA_COMPARE_PICTURE(after, before);

        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(0, 0, 200));
        QCOMPARE(driver.slider("ScrollBarHue")->value(), 240);
        QCOMPARE(driver.slider("ScrollBarSaturation")->value(), 255);
        driver.press(Qt::CTRL | Qt::Key_Z); // nothing more from the drag: the invert's point
        QCOMPARE(driver.color(), TColor(0));
    }

    // After a pick, moving the value slider redraws the wheel for the new value and keeps
    // the picked hue and saturation.
    void valueSliderRedrawsTheWheel()
    {
        WindowDriver driver;
        driver.typeRGB(0, 0, 200);
        WheelMouse mouse(driver);
        mouse.press(Qt::LeftButton, {30, 20});
        mouse.release(Qt::LeftButton, {30, 20});
        const qint64 picked = image(driver, "imgColorWheel")->picture().cacheKey();

        driver.slider("ScrollBarValue")->triggerAction(QAbstractSlider::SliderSingleStepSub);
        const QImage redrawn = image(driver, "imgColorWheel")->picture();
        QVERIFY(redrawn.cacheKey() != picked);
        PIGMORA_COMPARE_PICTURE(redrawn, shownAs(pigmora::DrawCircle(wheelSize, 199, 0)));
        PIGMORA_VERIFY_PICK(driver, 325, 191, 199);

        dragSlider(driver.slider("ScrollBarValue"), 120);
        QVERIFY(image(driver, "imgColorWheel")->picture().cacheKey() != redrawn.cacheKey());
        PIGMORA_COMPARE_PICTURE(image(driver, "imgColorWheel")->picture(),
                                shownAs(pigmora::DrawCircle(wheelSize, 120, 0)));

        // Hue and saturation alone never redraw it.
        const qint64 drawn = image(driver, "imgColorWheel")->picture().cacheKey();
        driver.slider("ScrollBarHue")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        driver.slider("ScrollBarSaturation")->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(image(driver, "imgColorWheel")->picture().cacheKey(), drawn);
    }

    // A pick applies the three HSV sliders even when neither hue nor saturation moves:
    // (255, 0, 1) has hue 359.76, shown as 360 on the slider, and straight up picks 360.
    void pickAppliesTheSlidersEvenWhenTheyDoNotMove()
    {
        WindowDriver driver;
        driver.typeRGB(255, 0, 1);
        QCOMPARE(driver.slider("ScrollBarHue")->value(), 360);
        QCOMPARE(driver.slider("ScrollBarSaturation")->value(), 255);
        WheelMouse mouse(driver);
        mouse.press(Qt::LeftButton, {52, 0});
        mouse.release(Qt::LeftButton, {52, 0});
        PIGMORA_VERIFY_PICK(driver, 360, 255, 255);
        QCOMPARE(driver.color(), packColor(255, 0, 0));
        QCOMPARE(driver.box("CurrencyEdit4")->value(), 360.0);

        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(255, 0, 1));
    }

    // At a fractional scale factor the pointer lies inside an image pixel: the pick is
    // that pixel's. At 1.5, device pixel (46, 31) is at (30.67, 20.67), in pixel (30, 20).
    void fractionalPositionPicksThePixelUnderThePointer()
    {
        WindowDriver driver;
        driver.typeRGB(0, 0, 200);
        WheelMouse mouse(driver);
        mouse.press(Qt::LeftButton, {46 / 1.5, 31 / 1.5});
        PIGMORA_VERIFY_PICK(driver, 325, 191, 200);
        mouse.move({52.9, 52.9});
        PIGMORA_VERIFY_PICK(driver, 90, 0, 200);
        mouse.release(Qt::LeftButton, {52.9, 52.9});
    }

    // Only the left button picks: any other picks nothing, records nothing and does not
    // start a drag.
    void otherButtonsDoNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void otherButtonsDoNothing()
    {
        QFETCH(Qt::MouseButton, button);

        WindowDriver driver;
        driver.click("btnInvert"); // white; its undo point is black
        const qint64 drawn = image(driver, "imgColorWheel")->picture().cacheKey();

        WheelMouse mouse(driver);
        mouse.press(button, {30, 20});
        mouse.move({0, 0});
        mouse.release(button, {0, 0});
        QCOMPARE(driver.color(), packColor(255, 255, 255));
        QCOMPARE(driver.slider("ScrollBarHue")->value(), 0);
        QCOMPARE(driver.slider("ScrollBarSaturation")->value(), 0);
        QCOMPARE(image(driver, "imgColorWheel")->picture().cacheKey(), drawn);

        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), TColor(0));
    }

    // A release ends the drag: later moves that reach the wheel change nothing.
    void releaseEndsTheDrag()
    {
        WindowDriver driver;
        driver.typeRGB(0, 0, 200);
        WheelMouse mouse(driver);
        mouse.press(Qt::LeftButton, {30, 20});
        mouse.release(Qt::LeftButton, {30, 20});
        PIGMORA_VERIFY_PICK(driver, 325, 191, 200);

        // A plain move over the wheel, as with mouse tracking on.
        mouse.move({0, 0});
        PIGMORA_VERIFY_PICK(driver, 325, 191, 200);

        // A move with the right button held reaches the wheel but is no drag.
        mouse.press(Qt::RightButton, centreOfWheel());
        mouse.move({0, 0});
        mouse.release(Qt::RightButton, {0, 0});
        PIGMORA_VERIFY_PICK(driver, 325, 191, 200);
    }

    // The release of any button ends the drag, even while the left button is still held.
    void releaseOfAnyButtonEndsTheDrag()
    {
        WindowDriver driver;
        driver.typeRGB(0, 0, 200);
        WheelMouse mouse(driver);
        mouse.press(Qt::LeftButton, {30, 20});
        mouse.press(Qt::RightButton, {30, 20});
        mouse.release(Qt::RightButton, {30, 20});
        mouse.move({0, 0});
        PIGMORA_VERIFY_PICK(driver, 325, 191, 200);
        mouse.release(Qt::LeftButton, {0, 0});
        PIGMORA_VERIFY_PICK(driver, 325, 191, 200);
    }

    // Through the window as the window system delivers it: the wheel keeps the pointer
    // while the left button is held, so a drag out of it keeps picking, and the release
    // outside it ends the drag.
    void dragThroughTheWindowKeepsThePointer()
    {
        WindowDriver driver;
        driver.typeRGB(0, 0, 200);
        ImageView *wheel = image(driver, "imgColorWheel");
        QWindow *window = driver.window().windowHandle();
        QVERIFY(window);
        const auto inWindow = [&](QPoint onWheel) {
            return wheel->mapTo(&driver.window(), onWheel);
        };

        QTest::mousePress(window, Qt::LeftButton, {}, inWindow({30, 20}));
        PIGMORA_VERIFY_PICK(driver, 325, 191, 200);
        QTest::mouseMove(window, inWindow({-20, 52}));
        PIGMORA_VERIFY_PICK(driver, 270, 255, 200);
        QTest::mouseMove(window, inWindow({52, 130}));
        PIGMORA_VERIFY_PICK(driver, 180, 255, 200);
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow({52, 130}));
        QTest::mouseMove(window, inWindow({30, 20}));
        PIGMORA_VERIFY_PICK(driver, 180, 255, 200);

        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(0, 0, 200));
    }
};

PIGMORA_TEST_MAIN(ViewsTest)
#include "tst_views.moc"
