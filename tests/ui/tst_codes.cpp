/*
 * Drives a Pigmora window by key, click and paste to check its code box, format list, named colour
 * list, clipboard handling and undo history. A test builds its own WindowDriver, so it starts on
 * black with no format chosen and nothing to undo. Codes are entered through submitCode, which
 * both fires the chosen trigger and answers a message box that may open; an empty result means no
 * box appeared. The checks then compare driver.color() with the boxes, sliders and lists, because
 * a change made through one control has to show in the others. A method ending in _data fills the
 * table whose rows Qt Test feeds, one run each, to the method of the same name without the suffix.
 */
#include "windowdriver.h"

#include "colour/codeformats.h"

#include <QAction>
#include <QClipboard>
#include <QLocale>
#include <QMimeData>

using pigmora::packColor;
using pigmora::TColor;

namespace {

// The rejection tests compare the box text with this string exactly, so a change of wording or of
// the closing full stop in the window has to be made here too.
const QString conversionMessage = QStringLiteral("Unable to convert color values.");

// Unpacks a TColor into a QColor, so that data tables can hold QColor values and a failed QCOMPARE
// prints readable channels instead of one packed number.
QColor shown(TColor color)
{
    return {pigmora::redOf(color), pigmora::greenOf(color), pigmora::blueOf(color)};
}

// Gives the code the box should hold for a format index and colour. It calls the formatter
// directly, so a check against it proves that box and formatter agree; the literal strings
// elsewhere, such as "#FF8000", pin down the format itself. The index counts as in cbxDisplay: 0
// is HTML Hex and 4 is RGB Values.
QString codeText(int formatIndex, TColor color)
{
    return QString::fromStdString(pigmora::colorCodeText(formatIndex, color));
}

enum class Submit { ReturnKey, KeypadEnter, SetButton };

// Submits the code box the way `how` names and answers any message box with Enter;
// returns the title and text of that box, or nothing when none opened.
QStringList submitCode(WindowDriver &driver, Submit how)
{
    auto *edit = driver.find<QLineEdit>("edtColor");
    // The first function triggers the submission and the second runs on the modal box if one
    // opens. A message box is modal and would hold up the test, so the answer has to be supplied
    // together with the trigger rather than after it.
    return WindowDriver::answerModal(
        [&] {
            switch (how) {
            case Submit::ReturnKey:
                edit->setFocus(Qt::TabFocusReason);
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            // Qt reports the main Return key and the keypad's Enter as two different key codes, so
            // a handler for one does not cover the other. The modifier marks the press as coming
            // from the keypad.
            case Submit::KeypadEnter:
                edit->setFocus(Qt::TabFocusReason);
                QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case Submit::SetButton: driver.click("btnSet"); break;
            }
        },
        [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
}

// Puts text into the code box through the clipboard, as a user pastes what cannot be typed.
void pasteInto(QLineEdit *edit, const QString &text)
{
    // This replaces what the clipboard held, and the clipboard is shared by the whole process. A
    // test that checks the clipboard must therefore set its own starting text first, as
    // copyPutsTheWholeTextOnTheClipboard does.
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus(Qt::TabFocusReason);
    // Selecting the old text makes the paste replace it; without this the pasted text would be
    // inserted at the cursor and the box would hold a mixture.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class CodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, and so before the first window is built. With
    // the C locale, numbers are written the same way whatever the machine's regional settings are.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Walking the focused list with the arrow keys picks every format in turn; each pick
    // shows the current colour in that format at once.
    void pickingAFormatShowsTheColourInIt()
    {
        WindowDriver driver;
        driver.typeRGB(255, 128, 0);
        auto *list = driver.find<QComboBox>("cbxDisplay");
        auto *edit = driver.find<QLineEdit>("edtColor");
        list->setFocus(Qt::TabFocusReason);
        // A new window has no format selected, index -1, so the first Down lands on index 0 and
        // each further press moves on by one. The loop therefore needs exactly colorFormatCount
        // presses and relies on nothing having been chosen beforehand.
        for (int index = 0; index < pigmora::colorFormatCount; ++index) {
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->currentIndex(), index);
            const std::string_view name = pigmora::colorFormatNames[static_cast<std::size_t>(index)];
            QCOMPARE(list->currentText(), QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
            QCOMPARE(edit->text(), codeText(index, packColor(255, 128, 0)));
        }
        // The loop ends on the last format, whose code is the bare six digits. This literal and
        // the HSL one below do not depend on codeText, so they would catch a fault shared by the
        // window and the formatter.
        QCOMPARE(edit->text(), QStringLiteral("FF8000"));

        // For 255, 128, 0 the hue is 60 * 128 / 255 = 30.12, shown as 30. The lightness is the
        // middle of the highest and lowest channel, 50%, and the saturation is full.
        driver.choose("cbxDisplay", QStringLiteral("HSL"));
        QCOMPARE(edit->text(), QStringLiteral("30, 100%, 50%"));
    }

    // The commands are pressed while the code box has the focus and holds typed text: the
    // window's shortcuts reach from there and rewrite the box.
    void formatCommandsSelectTheirTagsEntry_data()
    {
        // The action's object name. It is looked up just for the row without keys; the other rows
        // reach their command through the shortcut.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QKeySequence>("keys"); // empty: chosen from the menu
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("code");

        QTest::newRow("Ctrl+H") << "HTMLHex1" << QKeySequence(Qt::CTRL | Qt::Key_H) << "HTML Hex"
                                << "#FF8000";
        // The Delphi, VB and C++ forms put blue first and red last, so 255, 128, 0 becomes 00 80
        // FF, while HTML Hex keeps red first as FF 80 00.
        QTest::newRow("Ctrl+D") << "DelphiHex1" << QKeySequence(Qt::CTRL | Qt::Key_D) << "Delphi Hex"
                                << "$000080FF";
        QTest::newRow("Ctrl+B") << "VBHex1" << QKeySequence(Qt::CTRL | Qt::Key_B) << "VB Hex"
                                << "&h0080FF";
        QTest::newRow("C++ Hex from the menu") << "CHex1" << QKeySequence() << "C++ Hex"
                                               << "0x000080FF";
        QTest::newRow("Ctrl+R") << "RGBValues1" << QKeySequence(Qt::CTRL | Qt::Key_R) << "RGB Values"
                                << "255,128,0";
        // The entry text, not the object name, says which format is meant: CMYKValues1 selects CMY
        // and PhotoshopValues1 selects CMYK. CMY is 255 minus each channel: 255 - 255 = 0, 255 -
        // 128 = 127, 255 - 0 = 255.
        QTest::newRow("Ctrl+K is CMY") << "CMYKValues1" << QKeySequence(Qt::CTRL | Qt::Key_K) << "CMY"
                                       << "0,127,255";
        // With red at 255 there is no black part, so K is 0. Magenta is 127 / 255 = 49.8%, rounded
        // to 50, and yellow is 100.
        QTest::newRow("Ctrl+P is CMYK") << "PhotoshopValues1" << QKeySequence(Qt::CTRL | Qt::Key_P) << "CMYK"
                                        << "0,50,100,0";
    }

    void formatCommandsSelectTheirTagsEntry()
    {
        QFETCH(QString, command);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, entry);
        QFETCH(QString, code);

        WindowDriver driver;
        driver.typeRGB(255, 128, 0);
        auto *edit = driver.find<QLineEdit>("edtColor");
        driver.typeInto(edit, QStringLiteral("typed"));
        // Triggering the action needs no open menu, so the row without a shortcut takes the same
        // path onwards as the others.
        if (keys.isEmpty())
            driver.find<QAction>(command.toLatin1().constData())->trigger();
        else
            driver.press(keys[0]);

        QCOMPARE(driver.find<QComboBox>("cbxDisplay")->currentText(), entry);
        QCOMPARE(edit->text(), code);
        // Choosing a format changes the text alone. The word "typed" is never submitted, so it
        // must not reach the colour.
        QCOMPARE(driver.color(), packColor(255, 128, 0));
    }

    void everyRefreshRewritesTheCodeBox()
    {
        WindowDriver driver;
        driver.press(Qt::CTRL | Qt::Key_R);
        auto *edit = driver.find<QLineEdit>("edtColor");
        QCOMPARE(edit->text(), QStringLiteral("0,0,0"));

        driver.typeInto(driver.box("CurrencyEdit2"), QStringLiteral("12"));
        QCOMPARE(edit->text(), QStringLiteral("0,12,0"));

        // This text is typed but not submitted, so the next refresh has to overwrite it. The page
        // step moves blue from 0 to 10 while green keeps the 12 from above.
        driver.typeInto(edit, QStringLiteral("not a code"));
        driver.slider("ScrollBarBlue")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(edit->text(), QStringLiteral("0,12,10"));

        // CurrencyEdit6 is the value box of the HSV group. The channels come out of a conversion
        // here, so the expected text is built from the window's own colour; 4 is the index of RGB
        // Values.
        driver.typeInto(driver.box("CurrencyEdit6"), QStringLiteral("100"));
        QCOMPARE(edit->text(), codeText(4, driver.color()));

        driver.click("btnInvert");
        QCOMPARE(edit->text(), codeText(4, driver.color()));
    }

    // Three different ways of changing the colour, by box, by button and by the named list, each
    // run a refresh. With no format chosen the refresh has nothing to write and the code box stays
    // empty.
    void noFormatLeavesTheCodeBoxEmpty()
    {
        WindowDriver driver;
        auto *edit = driver.find<QLineEdit>("edtColor");
        driver.typeRGB(255, 128, 0);
        QCOMPARE(edit->text(), QString());
        driver.click("btnRandom");
        QCOMPARE(edit->text(), QString());
        driver.choose("cbxColors", QStringLiteral("navy"));
        QCOMPARE(edit->text(), QString());
    }

    void enteredCodeBecomesTheColour_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("canonical");

        QTest::newRow("lower-case hex") << "HTML Hex"
                                        << "#ff8000" << QColor(255, 128, 0) << "#FF8000";
        QTest::newRow("hex prefix ignored") << "HTML Hex"
                                            << "xyz#FF8000" << QColor(255, 128, 0) << "#FF8000";
        // Only the last six digits count in a hex format, so a foreign prefix does no harm, but
        // the chosen format still sets the byte order. Under VB Hex, 0080FF reads as blue 00,
        // green 80, red FF, and the answer is rewritten with VB's own prefix.
        QTest::newRow("another language's hex") << "VB Hex"
                                                << "0x000080FF" << QColor(255, 128, 0) << "&h0080FF";
        QTest::newRow("blanks around values") << "RGB Values"
                                              << " 255 , 128 , 0 " << QColor(255, 128, 0) << "255,128,0";
        // Values outside 0 to 255 are taken modulo 256 and not clamped: 256 becomes 0, -1 becomes
        // 255 and 300 becomes 44. The colour boxes behave differently, since 300 typed there
        // counts as 255.
        QTest::newRow("values wrap") << "RGB Values"
                                     << "256,-1,300" << QColor(0, 255, 44) << "0,255,44";
        QTest::newRow("blanks around Photoshop") << "Photoshop"
                                                 << "  ff8000  " << QColor(255, 128, 0) << "FF8000";
        // At lightness 0.20 and saturation 0.65 the channels run from 0.07 to 0.33, which is 18 to
        // 84, and hue 210 puts green halfway at 51. Turning that back gives the same three
        // numbers.
        QTest::newRow("HSL round trip") << "HSL"
                                        << "210, 65%, 20%" << QColor(18, 51, 84) << "210, 65%, 20%";
        // The value wraps like an RGB number, 300 - 256 = 44, and with saturation 0 the three
        // channels are equal to it.
        QTest::newRow("HSV value wraps") << "HSV (HSB)"
                                         << "0,0,300" << QColor(44, 44, 44) << "0,0,44";
        // Each channel is 255 * 0.2 * 0.5 = 25.5, stored as 25. Going back, a grey has its
        // darkness in K alone: 1 - 25 / 255 = 90.2%, so the box shows other numbers than were
        // typed for the same colour.
        QTest::newRow("CMYK comes back rounded") << "CMYK"
                                                 << "80,80,80,50" << QColor(25, 25, 25) << "0,0,0,90";
    }

    void enteredCodeBecomesTheColour()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QColor, color);
        QFETCH(QString, canonical);

        // Each trigger gets a new window, as the first submission changes the colour and rewrites
        // the box. Starting from 1, 2, 3, which is no row's result, makes a submission that does
        // nothing fail.
        for (const Submit how : {Submit::ReturnKey, Submit::KeypadEnter, Submit::SetButton}) {
            WindowDriver driver;
            driver.typeRGB(1, 2, 3);
            driver.choose("cbxDisplay", format);
            auto *edit = driver.find<QLineEdit>("edtColor");
            driver.typeInto(edit, typed);

            QCOMPARE(submitCode(driver, how), QStringList());
            QCOMPARE(shown(driver.color()), color);
            QCOMPARE(edit->text(), canonical);
            QCOMPARE(driver.box("CurrencyEdit1")->text(), QString::number(color.red()));
            QCOMPARE(driver.slider("ScrollBarBlue")->value(), color.blue());
            // Reading a code must not switch the format, even when the text was written in the
            // style of another one.
            QCOMPARE(driver.find<QComboBox>("cbxDisplay")->currentText(), format);
        }
    }

    void rejectedCodeShowsTheMessageAndChangesNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");

        QTest::newRow("short hex") << "HTML Hex"
                                   << "#FFF";
        // The hex formats skip what stands before the six digits but nothing after them, so one
        // trailing blank is enough to spoil the code.
        QTest::newRow("trailing blank in hex") << "HTML Hex"
                                               << "#FF8000 ";
        QTest::newRow("empty text") << "HTML Hex"
                                    << "";
        // Photoshop is stricter than HTML Hex: once the blanks around it are trimmed, the text
        // must be the six digits alone, so the prefix that HTML Hex ignores is an error here.
        QTest::newRow("hash in Photoshop") << "Photoshop"
                                           << "#FF8000";
        QTest::newRow("semicolons") << "RGB Values"
                                    << "255;128;0";
        QTest::newRow("extra field") << "RGB Values"
                                     << "255,128,0,1";
        QTest::newRow("percent signs") << "RGB %Values"
                                       << "50%,50%,50%";
        QTest::newRow("missing K") << "CMYK"
                                   << "0,50,100";
    }

    void rejectedCodeShowsTheMessageAndChangesNothing()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);

        for (const Submit how : {Submit::ReturnKey, Submit::SetButton}) {
            WindowDriver driver;
            driver.typeRGB(10, 20, 30);
            driver.choose("cbxDisplay", format);
            auto *edit = driver.find<QLineEdit>("edtColor");
            driver.typeInto(edit, typed);

            QCOMPARE(submitCode(driver, how), (QStringList{QStringLiteral("Pigmora 3.2"), conversionMessage}));
            QCOMPARE(driver.color(), packColor(10, 20, 30));
            // The rejected text stays as typed so that the user can correct it. That also means no
            // refresh may run after a rejection, because a refresh would write the code of the old
            // colour over it.
            QCOMPARE(edit->text(), typed);
            QCOMPARE(driver.box("CurrencyEdit3")->text(), QStringLiteral("30"));
            QCOMPARE(driver.slider("ScrollBarRed")->value(), 10);
            QCOMPARE(driver.find<QComboBox>("cbxDisplay")->currentText(), format);
        }
    }

    // The undo point is taken before the text is read, so a rejected code still leaves one
    // when the colour differs from the top of the history, and only then.
    void rejectedCodeStillRecordsAnUndoPoint()
    {
        WindowDriver driver;
        driver.click("btnInvert"); // records black
        // Typing in the colour boxes records nothing, so the top of the history is still the black
        // from btnInvert and differs from the current colour when the first code is submitted.
        driver.typeRGB(10, 20, 30);
        driver.press(Qt::CTRL | Qt::Key_R);
        auto *edit = driver.find<QLineEdit>("edtColor");
        for (int attempt = 0; attempt < 2; ++attempt) {
            driver.typeInto(edit, QStringLiteral("10;20;30"));
            // The first attempt records 10, 20, 30; the second finds the same colour on top and
            // adds nothing. value(1) gives an empty string when no box opened, so a missing
            // message fails the comparison instead of reading past the end of the list.
            QCOMPARE(submitCode(driver, Submit::ReturnKey).value(1), conversionMessage);
        }

        // The first Undo returns to the colour already shown, which is visible only through the
        // refresh that turns the semicolons into commas. Had the second attempt recorded again,
        // the next Undo would give 10, 20, 30 once more and not black.
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(10, 20, 30));
        QCOMPARE(edit->text(), QStringLiteral("10,20,30"));
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(0, 0, 0));
    }

    void noFormatTurnsAnyTextWhite_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("a valid hex code") << "#123456";
        QTest::newRow("rubbish") << "not a colour";
    }

    // With no format chosen the text is not interpreted: a valid code, rubbish and an empty box
    // lead alike to white, without a message. The refresh that follows empties the box, since
    // there is no format to write.
    void noFormatTurnsAnyTextWhite()
    {
        QFETCH(QString, typed);
        WindowDriver driver;
        driver.typeRGB(10, 20, 30);
        auto *edit = driver.find<QLineEdit>("edtColor");
        driver.typeInto(edit, typed);
        QCOMPARE(submitCode(driver, Submit::ReturnKey), QStringList());
        QCOMPARE(driver.color(), packColor(255, 255, 255));
        QCOMPARE(edit->text(), QString());
        QCOMPARE(driver.find<QComboBox>("cbxColors")->currentText(), QStringLiteral("white"));
    }

    // Pasted texts that no one types: control characters, letters beyond one byte, and
    // texts as long as the box takes. Each either reads or gives the message.
    void unusualTextReadsOrShowsTheMessage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QColor>("color"); // invalid: the message

        const QColor orange(255, 128, 0);
        // A default-constructed QColor is invalid, which no readable code can produce, so it
        // serves as the mark for "expect the message".
        const QColor message;
        QTest::newRow("tab and line break trimmed") << "Photoshop"
                                                    << "\tff8000\r\n"
                                                    << orange;
        // The literal is split after \x01 because a hex escape takes in as many hex digits as
        // follow; written in one piece, the 0 would become part of the escape. The hex row below
        // is split for the same reason.
        QTest::newRow("control character trimmed from a field") << "RGB Values"
                                                                << "255,\t128,\x01"
                                                                   "0"
                                                                << orange;
        QTest::newRow("control character in hex") << "HTML Hex"
                                                  << "#ff\x01"
                                                     "000"
                                                  << message;
        QTest::newRow("Cyrillic prefix ignored") << "HTML Hex" << QStringLiteral("цвет ff8000") << orange;
        // The last character is the Cyrillic letter that looks like a zero, and it must not be
        // accepted as a digit.
        QTest::newRow("Cyrillic letter for a digit") << "RGB Values" << QStringLiteral("255,128,О") << message;
        QTest::newRow("emoji prefix ignored") << "HTML Hex" << QStringLiteral("🎨ff8000") << orange;
        // The emoji takes two UTF-16 units in a QString, so the text is six units long and has the
        // right length for a code; it is the digit check that must reject it.
        QTest::newRow("emoji in hex") << "HTML Hex" << QStringLiteral("ff80🎨") << message;
        QTest::newRow("Latin-1 letter is no blank") << "Photoshop" << QStringLiteral("ÿf8000") << message;
        QTest::newRow("long prefix") << "HTML Hex" << QString(30000, QLatin1Char('x')) + QStringLiteral("ff8000")
                                     << orange;
        // The prefix of a hex code may be of any length, but here the 30000 nines are the red
        // value itself, far beyond any integer type, and have to end in the message.
        QTest::newRow("long number") << "RGB Values" << QString(30000, QLatin1Char('9')) + QStringLiteral(",128,0")
                                     << message;
        // Cut short or not, the box then ends in six f's, so this row reads as white wherever the
        // length limit lies.
        QTest::newRow("longer than the box holds")
            << "HTML Hex" << QString(40000, QLatin1Char('f')) << QColor(Qt::white);
        // The code stands at the very end of 40000 characters. A box cut at QLineEdit's default
        // limit of 32767 would hold nothing but x's and give the message instead of orange.
        QTest::newRow("code after 32767 characters")
            << "HTML Hex" << QString(39994, QLatin1Char('x')) + QStringLiteral("ff8000") << orange;
    }

    void unusualTextReadsOrShowsTheMessage()
    {
        QFETCH(QString, format);
        QFETCH(QString, pasted);
        QFETCH(QColor, color);

        WindowDriver driver;
        driver.typeRGB(10, 20, 30);
        driver.choose("cbxDisplay", format);
        auto *edit = driver.find<QLineEdit>("edtColor");
        pasteInto(edit, pasted);
        // Kept before submitting, because an accepted code is rewritten in its canonical form. For
        // a rejected one it is the text that must still be there afterwards.
        const QString inBox = edit->text();
        QCOMPARE(inBox, pasted.left(edit->maxLength()));

        const QStringList message = submitCode(driver, Submit::ReturnKey);
        if (color.isValid()) {
            QCOMPARE(message, QStringList());
            QCOMPARE(shown(driver.color()), color);
            QCOMPARE(edit->text(), codeText(driver.find<QComboBox>("cbxDisplay")->currentIndex(), driver.color()));
        } else {
            QCOMPARE(message.value(1), conversionMessage);
            QCOMPARE(driver.color(), packColor(10, 20, 30));
            QCOMPARE(edit->text(), inBox);
        }
    }

    void copyPutsTheWholeTextOnTheClipboard()
    {
        WindowDriver driver;
        driver.typeRGB(255, 128, 0);
        driver.press(Qt::CTRL | Qt::Key_H);
        auto *edit = driver.find<QLineEdit>("edtColor");
        QClipboard *clipboard = QGuiApplication::clipboard();

        // A known old text shows that the button replaced the contents, whatever an earlier test
        // left on the clipboard.
        clipboard->setText(QStringLiteral("old"));
        driver.click("btnCopy");
        QCOMPARE(clipboard->text(), QStringLiteral("#FF8000"));
        QCOMPARE(clipboard->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(edit->selectedText(), QStringLiteral("#FF8000"));

        driver.typeInto(edit, QStringLiteral("my own text"));
        // Moving the cursor drops any selection. The button therefore has to select the text
        // itself; copying just what was selected would give nothing.
        edit->setCursorPosition(3);
        driver.click("btnCopy");
        QCOMPARE(clipboard->text(), QStringLiteral("my own text"));
        QCOMPARE(edit->selectedText(), QStringLiteral("my own text"));
        QCOMPARE(edit->selectionStart(), 0);
    }

    void pickingANamedColour_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("selected");

        // Two names share one colour here. The selection is set again from the colour after the
        // pick, and the colour alone cannot tell which name was clicked, so the list settles on
        // cyan.
        QTest::newRow("aqua leaves cyan selected") << "aqua" << QColor(0, 255, 255) << "cyan";
        QTest::newRow("fuchsia leaves magenta selected") << "fuchsia" << QColor(255, 0, 255) << "magenta";
        QTest::newRow("a name of its own") << "navy" << QColor(0, 0, 128) << "navy";
    }

    void pickingANamedColour()
    {
        QFETCH(QString, picked);
        QFETCH(QColor, color);
        QFETCH(QString, selected);

        WindowDriver driver;
        driver.typeRGB(1, 2, 3);
        driver.press(Qt::CTRL | Qt::Key_H);
        auto *list = driver.find<QComboBox>("cbxColors");
        QCOMPARE(list->currentIndex(), -1);

        driver.choose("cbxColors", picked);
        QCOMPARE(shown(driver.color()), color);
        QCOMPARE(list->currentText(), selected);
        // QColor::name() gives the lower-case form #rrggbb, which in upper case is exactly the
        // HTML Hex code that Ctrl+H selected.
        QCOMPARE(driver.find<QLineEdit>("edtColor")->text(), color.name().toUpper());
        QCOMPARE(driver.box("CurrencyEdit3")->text(), QString::number(color.blue()));

        // One undo point: the first Undo goes back, a second finds nothing more.
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
        QCOMPARE(list->currentIndex(), -1);
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
    }

    void namedSelectionFollowsTheColour()
    {
        WindowDriver driver;
        auto *list = driver.find<QComboBox>("cbxColors");
        driver.press(Qt::CTRL | Qt::Key_R);
        driver.typeInto(driver.find<QLineEdit>("edtColor"), QStringLiteral("255,0,0"));
        submitCode(driver, Submit::ReturnKey);
        QCOMPARE(list->currentText(), QStringLiteral("red"));

        // A colour without a name has to clear the selection. If the list kept "red", it would
        // name a colour that is no longer shown.
        driver.typeRGB(1, 2, 3);
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(list->currentText(), QString());

        driver.typeRGB(255, 255, 255);
        QCOMPARE(list->currentText(), QStringLiteral("white"));
    }

    // In the open list a row starts at x = 0: its swatch covers x 0..24 and its name starts
    // at x = 32. The closed field draws the swatch up to the same x = 24 of the list.
    void namedRowsDrawSwatchThenName()
    {
        WindowDriver driver;
        driver.typeRGB(255, 0, 0);
        auto *list = driver.find<QComboBox>("cbxColors");

        // The scan runs along the middle line and keeps the last pure red column. Red is the
        // current colour, so the swatch is red, and a swatch ending anywhere but at x = 24 fails.
        const QImage field = list->grab().toImage();
        int swatchRight = -1;
        for (int x = 0; x < field.width(); ++x) {
            if (field.pixelColor(x, field.height() / 2) == QColor(Qt::red))
                swatchRight = x;
        }
        QCOMPARE(swatchRight, 24);

        list->showPopup();
        QAbstractItemView *view = list->view();
        const QRect row = view->visualRect(view->currentIndex());
        // Grabbing the row's rectangle makes the image begin at the row's corner, so x in the
        // image is the distance from the row's left edge. The popup is hidden before the
        // comparisons, as a failing QCOMPARE returns at once and would leave it open.
        const QImage image = view->viewport()->grab(row).toImage();
        list->hidePopup();
        QCOMPARE(row.left(), 0);
        QCOMPARE(row.height(), 14);

        // The row is the current one and may be drawn highlighted, so its background is read from
        // the far top corner instead of being assumed.
        const QColor background = image.pixelColor(row.width() - 1, 0);
        QVERIFY(background != QColor(Qt::red));
        int firstInk = -1;
        for (int x = 0; x < image.width() && firstInk < 0; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                if (x <= 24) {
                    QCOMPARE(pixel, QColor(Qt::red));
                } else if (pixel != background) {
                    // The break leaves the inner loop alone; the outer one stops through its
                    // firstInk < 0 condition. Anything drawn in the gap from 25 to 31 would be
                    // found first and fail the range check.
                    firstInk = x;
                    break;
                }
            }
        }
        // The name starts at 32, but a letter's first visible pixel can lie a little further
        // right, hence the small range.
        QVERIFY2(firstInk >= 32 && firstInk <= 34, qPrintable(QString::number(firstInk)));
    }

    // Random, invert, a named pick and a code entry each record the colour they replace;
    // Undo walks back through all of them to the first black, Redo forward again.
    void undoAndRedoWalkTheCommands()
    {
        WindowDriver driver;
        driver.press(Qt::CTRL | Qt::Key_H);
        const TColor black = packColor(0, 0, 0);
        // The first random colour after a start is fixed, which
        // randomGivesTheSameColoursAfterEveryStart checks. Its inverse is 255 - 219 = 36, 255 - 8
        // = 247 and 255 - 0 = 255.
        const TColor random = packColor(219, 8, 0);
        const TColor inverted = packColor(36, 247, 255);
        const TColor navy = packColor(0, 0, 128);
        const TColor entered = packColor(0x12, 0x34, 0x56);

        driver.click("btnRandom");
        driver.click("btnInvert");
        driver.choose("cbxColors", QStringLiteral("navy"));
        driver.typeInto(driver.find<QLineEdit>("edtColor"), QStringLiteral("#123456"));
        submitCode(driver, Submit::SetButton);
        QCOMPARE(driver.color(), entered);

        // Four commands recorded black, random, inverted and navy, so four Undos use up the
        // history and the fifth leaves black in place. No command had recorded the entered colour,
        // yet Redo ends on it, so Undo has to keep the colour it leaves.
        for (const TColor expected : {navy, inverted, random, black, black}) {
            driver.press(Qt::CTRL | Qt::Key_Z);
            QCOMPARE(driver.color(), expected);
            QCOMPARE(driver.find<QLineEdit>("edtColor")->text(), codeText(0, expected));
        }
        QCOMPARE(driver.find<QComboBox>("cbxColors")->currentText(), QStringLiteral("black"));
        for (const TColor expected : {random, inverted, navy, entered, entered}) {
            driver.press(Qt::CTRL | Qt::ALT | Qt::Key_Z);
            QCOMPARE(driver.color(), expected);
            QCOMPARE(driver.box("CurrencyEdit1")->text(), QString::number(pigmora::redOf(expected)));
        }
    }

    // Black is a colour like any other: recorded above other entries, restored, and the
    // entries below it stay within reach.
    void blackIsAnOrdinaryHistoryEntry()
    {
        WindowDriver driver;
        const TColor black = packColor(0, 0, 0);
        const TColor white = packColor(255, 255, 255);
        driver.click("btnInvert"); // records black
        driver.click("btnRandom"); // records white
        // The random colour is overwritten by typing, which records nothing, so it does not turn
        // up when going back. The history is then black, white, black.
        driver.typeRGB(0, 0, 0);
        driver.click("btnInvert"); // records black again
        for (const TColor expected : {black, white, black}) {
            driver.press(Qt::CTRL | Qt::Key_Z);
            QCOMPARE(driver.color(), expected);
        }
        for (const TColor expected : {white, black, white}) {
            driver.press(Qt::CTRL | Qt::ALT | Qt::Key_Z);
            QCOMPARE(driver.color(), expected);
        }
    }

    void newUndoPointAfterUndoKeepsTheRedo()
    {
        WindowDriver driver;
        driver.click("btnInvert");
        driver.click("btnRandom");
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(255, 255, 255));

        // After one Undo the random colour waits for Redo. Picking red records white but leaves
        // that Redo in place, unlike the common scheme where a new command drops it. The Redo in
        // turn records red, so the way back is red, white, black.
        driver.choose("cbxColors", QStringLiteral("red"));
        driver.press(Qt::CTRL | Qt::ALT | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(219, 8, 0));
        for (const TColor expected : {packColor(255, 0, 0), packColor(255, 255, 255), packColor(0, 0, 0)}) {
            driver.press(Qt::CTRL | Qt::Key_Z);
            QCOMPARE(driver.color(), expected);
        }
    }

    void elevenRecordingsKeepTheTenNewest()
    {
        WindowDriver driver;
        QList<TColor> shownColors;
        for (int click = 0; click < 11; ++click) {
            driver.click("btnRandom");
            shownColors << driver.color();
        }
        // Recorded: black, then the first ten random colours; black drops out.
        for (int back = 9; back >= 0; --back) {
            driver.press(Qt::CTRL | Qt::Key_Z);
            QCOMPARE(driver.color(), shownColors[back]);
        }
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), shownColors[0]);
    }

    // With nothing to go back or forward to, the commands do nothing, not even a refresh:
    // the typed text stays, and the box's own undo does not run either.
    void emptyHistoryCommandsDoNothing()
    {
        WindowDriver driver;
        driver.typeRGB(5, 6, 7);
        driver.press(Qt::CTRL | Qt::Key_R);
        auto *edit = driver.find<QLineEdit>("edtColor");
        driver.typeInto(edit, QStringLiteral("typed"));
        // The same two checks serve Undo and Redo. No command has run, and colours typed by
        // typeRGB leave no undo point, so both directions are empty.
        for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::ALT | Qt::Key_Z}) {
            driver.press(keys);
            QCOMPARE(driver.color(), packColor(5, 6, 7));
            QCOMPARE(edit->text(), QStringLiteral("typed"));
        }
    }

    // The window's Ctrl+Z wins over the undo of the box that has the focus.
    void undoShortcutWinsInsideBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QColor>("typedColor");
        QTest::addColumn<QColor>("undone");

        // Only an entered code records a colour of its own: the invert made white, the entry
        // records it, and Undo returns to white. The two colour boxes record nothing while being
        // typed in, so there Undo goes back to the black that btnInvert recorded.
        QTest::newRow("code box") << "edtColor"
                                  << "#0C0000" << true << QColor(12, 0, 0) << QColor(Qt::white);
        QTest::newRow("red box") << "CurrencyEdit1"
                                 << "12" << false << QColor(12, 255, 255) << QColor(Qt::black);
        // The window is white, so its saturation is 0, and a value of 128 gives the grey 128, 128,
        // 128.
        QTest::newRow("value box") << "CurrencyEdit6"
                                   << "128" << false << QColor(128, 128, 128) << QColor(Qt::black);
    }

    void undoShortcutWinsInsideBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QColor, typedColor);
        QFETCH(QColor, undone);

        WindowDriver driver;
        driver.press(Qt::CTRL | Qt::Key_H);
        driver.click("btnInvert"); // records black
        auto *edit = driver.find<QLineEdit>(box.toLatin1().constData());
        driver.typeInto(edit, typed);
        if (enter)
            submitCode(driver, Submit::ReturnKey); // records white
        QCOMPARE(shown(driver.color()), typedColor);
        // The test means something only while the box has the focus, since that is when its own
        // undo could take Ctrl+Z first.
        QVERIFY(edit->hasFocus());

        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(shown(driver.color()), undone);
        QCOMPARE(driver.find<QLineEdit>("edtColor")->text(), undone.name().toUpper());

        driver.press(Qt::CTRL | Qt::ALT | Qt::Key_Z);
        QCOMPARE(shown(driver.color()), typedColor);
    }
};

// Starts the test program. The class has Q_OBJECT in a .cpp file, so its moc output must be
// included after the class definition for the program to link.
PIGMORA_TEST_MAIN(CodesTest)
#include "tst_codes.moc"
