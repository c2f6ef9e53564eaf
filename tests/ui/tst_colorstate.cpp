/*
 * Checks that the Pigmora window keeps its colour, RGB and HSV boxes, sliders, pictures and lists
 * in step, whichever control started the change, and covers the window frame, the colour dialog
 * and the error box as well. A test acts on one control through its own WindowDriver and reads the
 * result from the others. For changes that arrive in the middle of a refresh, shown() takes a
 * snapshot of the window as a Shown value, and two windows that went through the same steps in
 * different nesting are compared as a whole. Dialogs are handled inside WindowDriver::answerModal,
 * because they are modal while open.
 */
#include "windowdriver.h"

#include "app/errorbox.h"
#include "views/imageview.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>

#include <QWindow>

#include <functional>

using pigmora::packColor;
using pigmora::TColor;

namespace {

// Everything the window shows of the colour, to compare two windows.
struct Shown
{
    // The six colour boxes, the code box and the named colour, in the order in which shown()
    // appends them. The lists are compared by position, so both snapshots must be filled by that
    // one function.
    QStringList texts;
    QList<int> positions;
    // QImage compares by content, so pictures drawn separately in two windows are equal when their
    // pixels are.
    QList<QImage> pictures;
    TColor color = 0;

    bool operator==(const Shown &other) const
    {
        return texts == other.texts && positions == other.positions && pictures == other.pictures
            && color == other.color;
    }
};

// Reads the controls without giving any of them the focus. That matters because a box may show a
// rounded text when idle and a more exact one when focused, so moving the focus would change what
// is compared.
Shown shown(WindowDriver &driver)
{
    Shown result;
    for (const char *name : {"CurrencyEdit1", "CurrencyEdit2", "CurrencyEdit3", "CurrencyEdit4", "CurrencyEdit5",
                             "CurrencyEdit6", "edtColor"})
        result.texts << driver.find<QLineEdit>(name)->text();
    result.texts << driver.find<QComboBox>("cbxColors")->currentText();
    for (const char *name : {"ScrollBarRed", "ScrollBarGreen", "ScrollBarBlue", "ScrollBarBrightness", "ScrollBarHue",
                             "ScrollBarSaturation", "ScrollBarValue"})
        result.positions << driver.slider(name)->value();
    for (const char *name : {"imgRed", "imgGreen", "imgBlue", "imgHue", "imgSatur", "imgValue", "imgColorWheel"})
        result.pictures << driver.find<ImageView>(name)->picture();
    result.color = driver.color();
    return result;
}

using Step = std::function<void(WindowDriver &)>;

// Sends the press to the window's native handle and not to the wheel widget, so Qt itself finds
// the widget under the point, as with a real mouse. mapTo turns the point 30, 20 on the wheel into
// window coordinates. The release ends the press, so that later mouse events are not still tied to
// the wheel.
void pressOnWheel(WindowDriver &driver)
{
    auto *wheel = driver.find<ImageView>("imgColorWheel");
    QTest::mousePress(driver.window().windowHandle(), Qt::LeftButton, {},
                      wheel->mapTo(&driver.window(), QPoint(30, 20)));
    QTest::mouseRelease(driver.window().windowHandle(), Qt::LeftButton, {},
                        wheel->mapTo(&driver.window(), QPoint(30, 20)));
}

} // namespace

// Lets a Step be stored in a QVariant, which the columns of a test table need. It has to stand
// outside the namespaces and before the first use of Step as a column type.
Q_DECLARE_METATYPE(Step)

class ColorStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first window is built, so that the texts with decimals, such as "127.5" and
    // "30.12", are written with a point on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void firstStartShowsBlack()
    {
        WindowDriver driver;
        QCOMPARE(driver.color(), TColor(0));
        for (const char *name : {"CurrencyEdit1", "CurrencyEdit4", "CurrencyEdit5", "CurrencyEdit6"})
            QCOMPARE(driver.box(name)->text(), QStringLiteral("0"));
        for (const char *name : {"ScrollBarRed", "ScrollBarBrightness", "ScrollBarHue", "ScrollBarValue"})
            QCOMPARE(driver.slider(name)->value(), 0);
        QCOMPARE(driver.find<QComboBox>("cbxColors")->currentText(), QStringLiteral("black"));
        QCOMPARE(driver.find<QComboBox>("cbxDisplay")->currentIndex(), -1);
        QCOMPARE(driver.find<QLineEdit>("edtColor")->text(), QString());
        // The wheel has no picture yet after the start, so code that reads it must cope with a
        // null image.
        QVERIFY(driver.find<ImageView>("imgColorWheel")->picture().isNull());
    }

    void windowIsFixedAndMinimisable()
    {
        WindowDriver driver;
        QWidget &window = driver.window();
        QCOMPARE(window.size(), QSize(510, 282));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.windowTitle(), QStringLiteral("Pigmora 3.2"));
    }

    void rgbBoxesDriveHsv_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<QStringList>("hsvShown"); // hue, saturation, value boxes without focus
        QTest::addColumn<QString>("saturationFocused"); // the saturation box's text with focus
        QTest::addColumn<QList<int>>("hsvSliders");

        // The highest channel is 200 and the lowest 100, so the saturation is 255 * 100 / 200 =
        // 127.5 and the hue 240 - 30 = 210. Both ways of rounding give 128 here; the next row
        // tells them apart.
        QTest::newRow("half saturation rounds half up in the box, to even on the slider")
            << 100 << 150 << 200 << QStringList{"210", "128", "200"} << "127.5" << QList<int>{210, 128, 200};
        // The saturation is 255 * 1 / 102 = 2.5. The idle box rounds the half up to 3, while the
        // slider rounds it to the even 2, so box and slider differ by one on purpose.
        QTest::newRow("2.5 shows as 3, slider at 2")
            << 102 << 101 << 101 << QStringList{"0", "3", "102"} << "2.5" << QList<int>{0, 2, 102};
        QTest::newRow("hue keeps two decimals")
            << 255 << 128 << 0 << QStringList{"30", "255", "255"} << "255" << QList<int>{30, 255, 255};
    }

    void rgbBoxesDriveHsv()
    {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(QStringList, hsvShown);
        QFETCH(QString, saturationFocused);
        QFETCH(QList<int>, hsvSliders);

        WindowDriver driver;
        driver.typeRGB(red, green, blue);
        QCOMPARE(driver.color(), packColor(red, green, blue));
        QCOMPARE(driver.box("CurrencyEdit4")->text(), hsvShown[0]);
        QCOMPARE(driver.box("CurrencyEdit5")->text(), hsvShown[1]);
        QCOMPARE(driver.box("CurrencyEdit6")->text(), hsvShown[2]);
        QCOMPARE(driver.slider("ScrollBarHue")->value(), hsvSliders[0]);
        QCOMPARE(driver.slider("ScrollBarSaturation")->value(), hsvSliders[1]);
        QCOMPARE(driver.slider("ScrollBarValue")->value(), hsvSliders[2]);
        // The brightness is the mean of the three channels with the fraction dropped: 102 + 101 +
        // 101 = 304, and 304 / 3 gives 101.
        QCOMPARE(driver.slider("ScrollBarBrightness")->value(), (red + green + blue) / 3);
        QCOMPARE(driver.slider("ScrollBarRed")->value(), red);

        // With the focus the box shows its unrounded value, and on leaving it returns to the
        // rounded text. Merely visiting a box must not change the number behind it.
        driver.box("CurrencyEdit5")->setFocus(Qt::TabFocusReason);
        QCOMPARE(driver.box("CurrencyEdit5")->text(), saturationFocused);
        driver.leaveBox();
        QCOMPARE(driver.box("CurrencyEdit5")->text(), hsvShown[1]);
    }

    void hueBoxKeepsTwoDecimals()
    {
        WindowDriver driver;
        driver.typeRGB(255, 128, 0);
        // The hue is 60 * 128 / 255 = 30.1176, kept as 30.12. The same colour shows 30 in a box
        // without the focus.
        driver.box("CurrencyEdit4")->setFocus(Qt::TabFocusReason);
        QCOMPARE(driver.box("CurrencyEdit4")->text(), QStringLiteral("30.12"));
    }

    void typedValueAboveMaximumCountsAsMaximum()
    {
        WindowDriver driver;
        CurrencyEdit *red = driver.box("CurrencyEdit1");
        driver.typeInto(red, QStringLiteral("300"));
        QCOMPARE(driver.color(), packColor(255, 0, 0));
        // The text is left alone while the user is still typing; colour and slider already use the
        // maximum of 255. The box is corrected when the focus leaves it.
        QCOMPARE(red->text(), QStringLiteral("300"));
        QCOMPARE(driver.slider("ScrollBarRed")->value(), 255);
        driver.leaveBox();
        QCOMPARE(red->text(), QStringLiteral("255"));
    }

    void clearedBoxCountsAsZero()
    {
        WindowDriver driver;
        driver.typeRGB(10, 20, 30);
        // An empty box counts as 0 at once, but the digit is written into it only on leaving, so
        // that the user can clear the box and type a new number.
        driver.typeInto(driver.box("CurrencyEdit2"), QString());
        QCOMPARE(driver.color(), packColor(10, 0, 30));
        driver.leaveBox();
        QCOMPARE(driver.box("CurrencyEdit2")->text(), QStringLiteral("0"));
    }

    void fractionalRedCountsInTheBrightness()
    {
        WindowDriver driver;
        driver.typeRGB(0, 1, 1);
        // The colour takes the whole part, 1, whereas the brightness adds up the box values
        // themselves: 1.5 + 1 + 1 = 3.5.
        driver.typeInto(driver.box("CurrencyEdit1"), QStringLiteral("1.5"));
        QCOMPARE(driver.color(), packColor(1, 1, 1));
        QCOMPARE(driver.slider("ScrollBarBrightness")->value(), 1); // Trunc(3.5 / 3)
    }

    void rgbSliderDrivesBoxes()
    {
        WindowDriver driver;
        QScrollBar *green = driver.slider("ScrollBarGreen");
        // A page step is worth 10 and a single step 1, which makes 11. Pure green has hue 120.
        green->triggerAction(QAbstractSlider::SliderPageStepAdd);
        green->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(driver.color(), packColor(0, 11, 0));
        QCOMPARE(driver.box("CurrencyEdit2")->text(), QStringLiteral("11"));
        QCOMPARE(driver.box("CurrencyEdit4")->text(), QStringLiteral("120"));
    }

    void hsvBoxesDriveRgb()
    {
        WindowDriver driver;
        driver.typeInto(driver.box("CurrencyEdit6"), QStringLiteral("200"));
        driver.typeInto(driver.box("CurrencyEdit5"), QStringLiteral("128"));
        driver.typeInto(driver.box("CurrencyEdit4"), QStringLiteral("210"));
        // Saturation 128 of 255 leaves the lowest channel at 200 * (1 - 128 / 255) = 99.6, rounded
        // to 100. Hue 210 lies halfway between cyan and blue, which puts green at 150.
        QCOMPARE(driver.color(), packColor(100, 150, 200));
        QCOMPARE(driver.box("CurrencyEdit4")->text(), QStringLiteral("210"));
        QCOMPARE(driver.box("CurrencyEdit1")->text(), QStringLiteral("100"));
    }

    // While the HSV group drives, the refresh must not feed the RGB boxes it writes back
    // into the colour: on a grey the hue would snap back to 0 at once.
    void hueSliderOnGreyKeepsColourAndFollowsWithoutFeedback()
    {
        WindowDriver driver;
        driver.typeRGB(128, 128, 128);
        QScrollBar *hue = driver.slider("ScrollBarHue");
        // Five page steps of 10 make 50. A grey has no hue of its own, so the colour stays the
        // same and the 50 lives in the hue controls alone.
        for (int step = 0; step < 5; ++step)
            hue->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(driver.color(), packColor(128, 128, 128));
        QCOMPARE(driver.box("CurrencyEdit4")->text(), QStringLiteral("50"));
        QCOMPARE(hue->value(), 50);
        QCOMPARE(driver.slider("ScrollBarBrightness")->value(), 128);

        driver.typeInto(driver.box("CurrencyEdit3"), QStringLiteral("128"));
        // Blue drops to 127 while red and green stay level at 128, which is hue 60. One step back
        // the colour is grey again, and as the RGB group now drives, the hue is worked out from
        // the colour and falls to 0 instead of keeping its 60.
        driver.slider("ScrollBarBlue")->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(driver.color(), packColor(128, 128, 127));
        QCOMPARE(hue->value(), 60);
        driver.slider("ScrollBarBlue")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(hue->value(), 0);
        QCOMPARE(driver.box("CurrencyEdit4")->text(), QStringLiteral("0"));
    }

    void randomGivesTheSameColoursAfterEveryStart()
    {
        const TColor expected[] = {packColor(219, 8, 0), packColor(171, 69, 51), packColor(94, 41, 81),
                                   packColor(121, 20, 108), packColor(15, 214, 17)};
        // The second round builds a new window in the same process and must see the same five
        // colours. A generator that simply ran on from the first window would fail here. The undo
        // tests also count on 219, 8, 0 coming first.
        for (int start = 0; start < 2; ++start) {
            WindowDriver driver;
            for (const TColor color : expected) {
                driver.click("btnRandom");
                QCOMPARE(driver.color(), color);
            }
        }
    }

    void invertTwiceRestores()
    {
        WindowDriver driver;
        driver.click("btnInvert");
        QCOMPARE(driver.color(), packColor(255, 255, 255));
        QCOMPARE(driver.box("CurrencyEdit3")->text(), QStringLiteral("255"));
        QCOMPARE(driver.find<QComboBox>("cbxColors")->currentText(), QStringLiteral("white"));
        driver.typeRGB(12, 200, 99);
        driver.click("btnInvert");
        // Each channel is taken from 255: 255 - 12 = 243, 255 - 200 = 55, 255 - 99 = 156. Doing it
        // again restores the start, so no rounding may creep in.
        QCOMPARE(driver.color(), packColor(243, 55, 156));
        driver.click("btnInvert");
        QCOMPARE(driver.color(), packColor(12, 200, 99));
    }

    void colourDialogSetsColourOrChangesNothing()
    {
        WindowDriver driver;
        driver.typeRGB(1, 2, 3);
        // The dialog is built when first asked for, and the same one serves every later request.
        QVERIFY(!driver.window().findChild<QColorDialog *>());
        QColorDialog *dialog = nullptr;
        QColor offered;
        // One entry for each button with Qt's label for picking from the screen. The check expects
        // exactly one hidden button; an empty list would mean that the label was not found, and
        // fails too.
        QList<bool> screenColourButtonsShown;
        WindowDriver::answerModal([&] { driver.click("btnDialog"); },
                                  [&](QWidget *modal) {
                                      dialog = qobject_cast<QColorDialog *>(modal);
                                      // The checks for the dialog stand after answerModal, because
                                      // a QVERIFY in here would return from the lambda alone.
                                      // Whatever kind of modal opened, it is closed below, so the
                                      // test cannot hang on it.
                                      if (dialog) {
                                          offered = dialog->currentColor();
                                          for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
                                              if (button->text() == QColorDialog::tr("&Pick Screen Color"))
                                                  screenColourButtonsShown << button->isVisible();
                                          }
                                          // A new colour is set before closing, so the test shows
                                          // that closing discards a choice already made in the
                                          // dialog.
                                          dialog->setCurrentColor(QColor(40, 50, 60));
                                      }
                                      modal->close();
                                  });
        QVERIFY(dialog);
        QCOMPARE(offered, QColor(1, 2, 3));
        // The screen is read by the window's eyedropper alone, never by Qt's own button.
        QCOMPARE(screenColourButtonsShown, QList<bool>{false});
        QCOMPARE(driver.color(), packColor(1, 2, 3));
        // A cancelled dialog keeps no undo point: undo finds nothing to go back to.
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(1, 2, 3));

        WindowDriver::answerModal([&] { driver.click("btnDialog"); },
                                  [&](QWidget *modal) {
                                      // The pointer kept from the first request must turn up
                                      // again. Another dialog is closed unanswered, and the colour
                                      // check below then fails.
                                      if (modal != dialog) {
                                          modal->close(); // a second dialog: the colour stays
                                          return;
                                      }
                                      dialog->setCurrentColor(QColor(40, 50, 60));
                                      dialog->accept();
                                  });
        QCOMPARE(driver.color(), packColor(40, 50, 60));
        QCOMPARE(driver.box("CurrencyEdit2")->text(), QStringLiteral("50"));
        // Accepting the dialog records the colour it replaced, so one Undo returns to 1, 2, 3.
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
    }

    void closeButtonClosesTheWindow()
    {
        WindowDriver driver;
        driver.click("btnClose");
        QVERIFY(!driver.window().isVisible());
    }

    void errorMessageGetsAClosingFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("full stop kept") << "Done."
                                        << "Done.";
        // The rows follow a comparison with the last character: one that sorts above "." gets a
        // full stop added, "." itself and those below it do not. The comma is code 44, the full
        // stop 46 and the slash 47. An empty message stays empty.
        QTest::newRow("comma is below the full stop") << "Wait,"
                                                      << "Wait,";
        QTest::newRow("slash is above it") << "a/b/"
                                           << "a/b/.";
        QTest::newRow("digit") << "Error 42"
                               << "Error 42.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorMessageGetsAClosingFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(withClosingFullStop(message), shown);
    }

    void nestedRefreshLeavesEveryControlConsistent_data()
    {
        QTest::addColumn<Step>("outer");
        QTest::addColumn<Step>("inner");
        // The outer step is the one whose refresh gets interrupted, and the inner step is what
        // runs in the middle of it. Each takes the window as its argument, so the same pair can
        // run on both windows of the test.
        QTest::newRow("a command during a code's refresh") << Step([](WindowDriver &driver) {
            driver.typeInto(driver.find<QLineEdit>("edtColor"), QStringLiteral("#FF8000"));
            driver.click("btnSet");
        }) << Step([](WindowDriver &driver) { driver.click("btnInvert"); });
        QTest::newRow("a wheel press during brightness")
            << Step([](WindowDriver &driver) { driver.slider("ScrollBarBrightness")->setValue(180); })
            << Step(pressOnWheel);
    }

    // A change that arrives while the controls are being written (from a handler of the
    // swatch's own change, as a screen reader's or a tick's would) is shown after it, as
    // if the two had come one after the other.
    void nestedRefreshLeavesEveryControlConsistent()
    {
        QFETCH(Step, outer);
        QFETCH(Step, inner);
        // The reference window runs the two steps with nothing nested. The other window starts
        // from the same colour, so a difference at the end can come only from the nesting.
        WindowDriver oneAfterTheOther;
        oneAfterTheOther.typeRGB(20, 140, 90);
        outer(oneAfterTheOther);
        inner(oneAfterTheOther);

        WindowDriver nested;
        nested.typeRGB(20, 140, 90);
        auto *swatch = nested.find<ColorSwatch>("pnlColor");
        bool innerDone = false;
        // The handler runs inside the outer step, at the moment the swatch takes its new colour
        // and the refresh is still under way.
        QObject::connect(swatch, &ColorSwatch::colorChanged, swatch, [&] {
            if (innerDone)
                return;
            // Set before inner is called, because the inner step changes the swatch as well and
            // enters this handler again; set afterwards, it would call itself without end.
            innerDone = true;
            inner(nested);
        });
        outer(nested);
        // If the swatch never changed, the inner step would not have run, and this says so more
        // clearly than the comparison of the two snapshots would.
        QVERIFY(innerDone);
        QCOMPARE(shown(nested), shown(oneAfterTheOther));
    }

    void errorBoxIsTheStandardOne()
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        const QStringList seen =
            WindowDriver::answerModal([] { showErrorBox(QStringLiteral("Palette file is damaged")); },
                                      [&](QWidget *modal) {
                                          // The icon is read while the box is open, as the box
                                          // need not exist any longer once answerModal returns.
                                          // accept() then closes it and lets showErrorBox come
                                          // back.
                                          icon = static_cast<QMessageBox *>(modal)->icon();
                                          static_cast<QMessageBox *>(modal)->accept();
                                      });
        // The message is passed without a full stop and appears with one, so the box uses the rule
        // that errorMessageGetsAClosingFullStop checks.
        QCOMPARE(seen, (QStringList{"Pigmora 3.2", "Palette file is damaged."}));
        QCOMPARE(icon, QMessageBox::Critical);
    }
};

PIGMORA_TEST_MAIN(ColorStateTest)
#include "tst_colorstate.moc"
