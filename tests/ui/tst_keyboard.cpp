// The window driven from the keyboard: the tab chain, the sliders' keys, and what the
// number boxes take from typing and pasting, under several locales.
#include "windowdriver.h"

#include <QClipboard>
#include <QLocale>
#include <QTestEventList>

using pigmora::packColor;
using pigmora::TColor;

namespace {

// Types any text, letters that have no key of their own included, over the box's text.
void typeOver(QLineEdit *edit, const QString &text)
{
    // With the old text selected, the first character replaces it and the others follow; appended
    // instead, they would meet the limit on typed characters.
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    // Each character travels as the text of the key event, which the line edit inserts; the key
    // code stays unknown, so Arabic-Indic digits can be typed too.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. The locale test leaves its last locale as the
    // default, and a window made under it could use another decimal separator.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Every control that takes the focus, in the window's tab order; Tab walks it round
    // and Shift+Tab walks it back.
    void tabWalksEveryControlInOrder()
    {
        // The lists are compared whole, so a new control that takes the focus must be entered here
        // at its place in the order.
        const QStringList chain = {
            "btnAbout",
            "btnInvert",
            "btnRandom",
            "btnDialog",
            "CurrencyEdit3",
            "CurrencyEdit2",
            "CurrencyEdit1",
            "ScrollBarRed",
            "ScrollBarGreen",
            "ScrollBarBlue",
            "ScrollBarBrightness",
            "btnClose",
            "CurrencyEdit4",
            "CurrencyEdit5",
            "CurrencyEdit6",
            "ScrollBarValue",
            "ScrollBarSaturation",
            "ScrollBarHue",
            "btnLoadPalette",
            "btnSavePalette",
            "cbxColors",
            "cbxDisplay",
            "edtColor",
            "btnCopy",
            "btnSet",
            "cbxZoom",
        };
        WindowDriver driver;
        driver.find<QWidget>("btnAbout")->setFocus(Qt::TabFocusReason);
        QStringList forward;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            // The name is read before Tab is pressed, so the list begins with btnAbout, and the
            // last Tab must lead back to it.
            forward << driver.window().focusWidget()->objectName();
            driver.press(Qt::Key_Tab);
        }
        QCOMPARE(forward, chain);
        QCOMPARE(driver.window().focusWidget()->objectName(), chain.first());

        QStringList backward;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            // Here the step comes first: it goes from btnAbout to cbxZoom, and the last one ends
            // on btnAbout. Prepending each name puts the list in forward order again.
            driver.press(Qt::SHIFT | Qt::Key_Backtab);
            backward.prepend(driver.window().focusWidget()->objectName());
        }
        QCOMPARE(backward, chain);
    }

    void slidersMoveByKeys_data()
    {
        QTest::addColumn<QString>("sliderName");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<TColor>("color"); // from black

        QTestEventList right;
        right.addKeyClick(Qt::Key_Right);
        // From 0 the page step leads to 10 and the arrow back to 9.
        QTestEventList pageThenLeft;
        pageThenLeft.addKeyClick(Qt::Key_PageDown);
        pageThenLeft.addKeyClick(Qt::Key_Left);
        QTestEventList end;
        end.addKeyClick(Qt::Key_End);
        QTestEventList twoPagesBackOne;
        twoPagesBackOne.addKeyClick(Qt::Key_PageDown);
        twoPagesBackOne.addKeyClick(Qt::Key_PageDown);
        twoPagesBackOne.addKeyClick(Qt::Key_PageUp);
        // The value runs 1, 2, 1, 2: Down must count up like Right, or the result would be 0.
        QTestEventList rightLeftRight;
        rightLeftRight.addKeyClick(Qt::Key_Right);
        rightLeftRight.addKeyClick(Qt::Key_Right);
        rightLeftRight.addKeyClick(Qt::Key_Left);
        rightLeftRight.addKeyClick(Qt::Key_Down);

        QTest::newRow("arrow step 1") << "ScrollBarRed" << right << packColor(1, 0, 0);
        QTest::newRow("page step 10, arrow back 1") << "ScrollBarGreen" << pageThenLeft << packColor(0, 9, 0);
        QTest::newRow("end of the range") << "ScrollBarBlue" << end << packColor(0, 0, 255);
        // From black, brightness and value raise all three channels together, so one slider's 10
        // appears in red, green and blue.
        QTest::newRow("brightness pages") << "ScrollBarBrightness" << twoPagesBackOne << packColor(10, 10, 10);
        QTest::newRow("value pages") << "ScrollBarValue" << twoPagesBackOne << packColor(10, 10, 10);
        QTest::newRow("arrows both ways") << "ScrollBarRed" << rightLeftRight << packColor(2, 0, 0);
    }

    void slidersMoveByKeys()
    {
        QFETCH(QString, sliderName);
        QFETCH(QTestEventList, keys);
        QFETCH(TColor, color);

        WindowDriver driver;
        QScrollBar *slider = driver.slider(qPrintable(sliderName));
        // A QScrollBar takes no focus by default. The keys below are sent straight to the slider
        // and do not show whether Tab can reach it, so that needs its own check.
        QVERIFY(slider->focusPolicy() & Qt::TabFocus);
        slider->setFocus(Qt::TabFocusReason);
        keys.simulate(slider);
        QCOMPARE(driver.color(), color);
    }

    // A box takes three typed characters, however long the text the program wrote in it.
    // The hue box holds "30.12" for orange; each row acts on it with the focus in the box.
    void numberBoxTakesThreeTypedCharacters_data()
    {
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("text");

        // The text already has five characters, so each of the typed digits is refused.
        QTestEventList typedAtTheEnd;
        typedAtTheEnd.addKeyClick(Qt::Key_End);
        typedAtTheEnd.addKeyClicks(QStringLiteral("98765"));
        // Backspace leaves 30.1, which at four characters is still over the limit, so the 9 is
        // refused.
        QTestEventList shortenedThenTyped;
        shortenedThenTyped.addKeyClick(Qt::Key_End);
        shortenedThenTyped.addKeyClick(Qt::Key_Backspace);
        shortenedThenTyped.addKeyClicks(QStringLiteral("9"));
        QTestEventList replacedWhole;
        replacedWhole.addKeyClick(Qt::Key_A, Qt::ControlModifier);
        replacedWhole.addKeyClicks(QStringLiteral("1234"));
        // The cursor goes behind 30 and .12 is selected; the 4 replaces it, which makes 304, and 5
        // and 6 find no room.
        QTestEventList replacedTail;
        replacedTail.addKeyClick(Qt::Key_Home);
        replacedTail.addKeyClick(Qt::Key_Right);
        replacedTail.addKeyClick(Qt::Key_Right);
        replacedTail.addKeyClick(Qt::Key_End, Qt::ShiftModifier);
        replacedTail.addKeyClicks(QStringLiteral("456"));
        // Pasting takes the clipboard's 98765, which the test puts there before the keys run.
        QTestEventList pastedOverAll;
        pastedOverAll.addKeyClick(Qt::Key_A, Qt::ControlModifier);
        pastedOverAll.addKeyClick(Qt::Key_V, Qt::ControlModifier);
        QTestEventList pastedAtTheEnd;
        pastedAtTheEnd.addKeyClick(Qt::Key_End);
        pastedAtTheEnd.addKeyClick(Qt::Key_V, Qt::ControlModifier);

        QTest::newRow("typing after the written text") << typedAtTheEnd << "30.12";
        QTest::newRow("shortened, still no room") << shortenedThenTyped << "30.1";
        QTest::newRow("replacing all takes three") << replacedWhole << "123";
        QTest::newRow("replacing the tail fills the room") << replacedTail << "304";
        QTest::newRow("paste over all is cut to three") << pastedOverAll << "987";
        QTest::newRow("paste after the written text") << pastedAtTheEnd << "30.12";
    }

    void numberBoxTakesThreeTypedCharacters()
    {
        QFETCH(QTestEventList, keys);
        QFETCH(QString, text);

        WindowDriver driver;
        // Orange has the hue 60 * 128 / 255 = 30.1176, shown with two decimals as 30.12.
        driver.typeRGB(255, 128, 0);
        QGuiApplication::clipboard()->setText(QStringLiteral("98765"));
        CurrencyEdit *hue = driver.box("CurrencyEdit4");
        hue->setFocus(Qt::TabFocusReason);
        // Checked after focusing, since a box without the focus shows a rounded whole number.
        QCOMPARE(hue->text(), QStringLiteral("30.12"));
        keys.simulate(hue);
        QCOMPARE(hue->text(), text);
        // Input that is refused must leave the colour alone too, not merely the text.
        if (text == QStringLiteral("30.12"))
            QCOMPARE(driver.color(), packColor(255, 128, 0));
    }

    // Only digits with one decimal separator of the locale are a number; anything else
    // reads as 0. Typed into the red box of the colour 10, 20, 30.
    void numberBoxReadsOnlyPlainNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("red");

        // Every text here has at most three characters, so the typing limit cuts none of them.
        QTest::newRow("whole") << "12" << 12;
        QTest::newRow("decimal truncates") << "1.9" << 1;
        QTest::newRow("trailing separator") << "5." << 5;
        QTest::newRow("above the maximum") << "300" << 255;
        // QLocale's own conversion to a double would accept inf, nan and 1e2, so the box needs a
        // stricter reading.
        QTest::newRow("infinity") << "inf" << 0;
        QTest::newRow("not a number") << "nan" << 0;
        QTest::newRow("exponent") << "1e2" << 0;
        QTest::newRow("plus sign") << "+12" << 0;
        QTest::newRow("leading blank") << " 12" << 0;
        QTest::newRow("inner blank") << "1 2" << 0;
        QTest::newRow("two separators") << "1.." << 0;
        QTest::newRow("comma of another locale") << "1,5" << 0;
        QTest::newRow("hex") << "0x1" << 0;
        QTest::newRow("separator alone") << "." << 0;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢") << 0;
    }

    void numberBoxReadsOnlyPlainNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(int, red);

        WindowDriver driver;
        driver.typeRGB(10, 20, 30);
        typeOver(driver.box("CurrencyEdit1"), typed);
        // The typed text stays in the box even when it reads as 0 or is capped, as 300 is at 255.
        QCOMPARE(driver.box("CurrencyEdit1")->text(), typed);
        // A text that is no number sets red to 0 and does not keep the earlier 10.
        QCOMPARE(driver.color(), packColor(red, 20, 30));
    }

    // The boxes show ASCII digits with the locale's decimal separator and no trailing zero,
    // and read the separator back.
    void numberBoxesFollowTheLocaleSeparatorOnly_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("saturation"); // of 100, 150, 200 with the focus
        QTest::addColumn<QString>("halfTyped"); // two and a half, typed into the red box

        // The largest channel is 200 and the smallest 100, so saturation is 100 / 200 * 255 =
        // 127.5.
        QTest::newRow("C") << QLocale::c() << "127.5"
                           << "2.5";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "127,5"
                                << "2,5";
        // Arabic as written in Egypt has digits of its own, but the boxes take just the separator
        // from it.
        QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << QStringLiteral("127٫5")
                                << QStringLiteral("2٫5");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << "127,5"
                                 << "2,5";
    }

    void numberBoxesFollowTheLocaleSeparatorOnly()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, saturation);
        QFETCH(QString, halfTyped);

        // Set before the window is made, so that the boxes are built and filled under this locale.
        QLocale::setDefault(locale);
        WindowDriver driver;
        driver.typeRGB(100, 150, 200);
        CurrencyEdit *saturationBox = driver.box("CurrencyEdit5");
        QCOMPARE(saturationBox->text(), QStringLiteral("128"));
        saturationBox->setFocus(Qt::TabFocusReason);
        QCOMPARE(saturationBox->text(), saturation);
        // The hue is exactly 60 * (4 - 50 / 100) = 210, and no decimals are added to it.
        QCOMPARE(driver.box("CurrencyEdit4")->text(), QStringLiteral("210"));

        CurrencyEdit *red = driver.box("CurrencyEdit1");
        typeOver(red, halfTyped);
        // The box keeps the fraction while it has the focus; after leaving it the text is the
        // rounded 3.
        QCOMPARE(red->value(), 2.5);
        driver.leaveBox();
        QCOMPARE(red->text(), QStringLiteral("3"));
    }
};

PIGMORA_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
