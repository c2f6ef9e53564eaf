/*
 * Checks what parseCommandLine makes of an argument list and what a main window does with the
 * result. The answer is a variant: a WindowRequest with an optional starting colour, a PickRequest
 * with an optional format index and a copy flag, or a CommandLineExit with text and status. The
 * table-driven tests look at that value alone and show no window; the last test hands two
 * WindowRequests to showMainWindow and reads the colours back. It clears the stored settings
 * first, because a window without a starting colour takes the stored one.
 */
#include "windowdriver.h"

#include "app/commandline.h"

#include <QSettings>

using pigmora::TColor;

namespace {

// Marks a line that opens the window in the status column; the rows that end the program expect 0
// or 2, so -1 cannot be mistaken for a status.
constexpr int opensWindow = -1;
// Marks an absent starting colour. The starting colours expected here have a zero top byte, so
// none of them equals it.
constexpr TColor noColour = 0xFFFFFFFF;

// Must name the same organisation and application as the program's own settings, or clearing it
// would leave the stored colour in place.
QSettings store()
{
    return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora"));
}

} // namespace

class tst_commandline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What each command line asks for: the window (with a starting colour or none), or a
    // text, its stream and status. `named` must appear in the text.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<TColor>("colour");
        QTest::addColumn<QString>("named");

        // The typed parameters turn a bare literal such as 0x0080FF into the TColor the column
        // needs. The program name goes first, as in argv.
        const auto row = [](const char *name, QStringList arguments, int status, TColor colour, const char *named) {
            arguments.prepend(QStringLiteral("pigmora"));
            QTest::newRow(name) << arguments << status << colour << QString::fromUtf8(named);
        };
        row("no arguments", {}, opensWindow, noColour, "");
        // A TColor keeps red in its low byte: #FF8000 has red FF, green 80 and blue 00, which
        // gives 0x0080FF. Many of the rows below write this same orange in other notations.
        row("HTML hex", {"--colour", "#FF8000"}, opensWindow, 0x0080FF, "");
        row("alias --color", {"--color", "#FF8000"}, opensWindow, 0x0080FF, "");
        row("value after =", {"--colour=#ff8000"}, opensWindow, 0x0080FF, "");
        row("Delphi hex", {"--colour", "$000080FF"}, opensWindow, 0x0080FF, "");
        row("VB hex", {"--colour", "&H0080FF"}, opensWindow, 0x0080FF, "");
        row("C++ hex", {"--colour", "0x000080FF"}, opensWindow, 0x0080FF, "");
        row("C++ hex with 0X", {"--colour", "0X000080FF"}, opensWindow, 0x0080FF, "");
        row("RGB values", {"--colour", "255,128,0"}, opensWindow, 0x0080FF, "");
        row("RGB values with blanks", {"--colour", " 255, 128, 0 "}, opensWindow, 0x0080FF, "");
        row("blanks around a code", {"--colour", " #FF8000 "}, opensWindow, 0x0080FF, "");
        // Hue 30 at full saturation and half lightness gives green 127.5, which must round up to
        // 128, or 80 in hex.
        row("HSL", {"--colour", "30, 100%, 50%"}, opensWindow, 0x0080FF, "");
        row("CMYK", {"--colour", "0,50,100,0"}, opensWindow, 0x0080FF, "");
        row("Photoshop", {"--colour", "ff8000"}, opensWindow, 0x0080FF, "");
        // Three plain numbers are RGB values even when meant as percentages, HSV or CMY.
        row("three numbers are RGB values", {"--colour", "100,50,0"}, opensWindow, 0x003264, "");
        row("the last --colour wins", {"--colour", "#000000", "--colour", "#FF8000"}, opensWindow, 0x0080FF, "");
        // Three shapes of a Qt option: value in the next argument, value after =, and no value.
        // None may be refused as unknown, and offscreen may not be taken for a stray word.
        row("Qt's own options go to Qt", {"-platform", "offscreen", "-style=fusion", "-reverse"}, opensWindow, noColour,
            "");
        row("Qt's options beside a colour", {"-platform", "xcb", "--colour", "#FF8000"}, opensWindow, 0x0080FF, "");

        row("help", {"--help"}, 0, noColour, "--colour");
        row("help, short", {"-h"}, 0, noColour, "--color");
        // Help is answered before the code is looked at, so red causes no error here; an unknown
        // option before --help, however, wins over the help.
        row("help before a bad code", {"--help", "--colour", "red"}, 0, noColour, "--version");
        row("version", {"--version"}, 0, noColour, "pigmora " PIGMORA_VERSION "\n");
        row("version, short", {"-v"}, 0, noColour, "pigmora " PIGMORA_VERSION "\n");

        row("unknown option", {"--bogus"}, 2, noColour, "bogus");
        row("unknown option before help", {"--bogus", "--help"}, 2, noColour, "bogus");
        // --format and --copy belong to --pick, and --pick excludes --colour. The text must name
        // the option that does not fit.
        row("--format without --pick", {"--format", "html"}, 2, noColour, "--format");
        row("--copy without --pick", {"--copy"}, 2, noColour, "--copy");
        row("--copy beside a colour", {"--colour", "#FF8000", "--copy"}, 2, noColour, "--copy");
        row("--pick beside a colour", {"--pick", "--colour", "#FF8000"}, 2, noColour, "--colour");
        row("unknown format", {"--pick", "--format", "hex"}, 2, noColour, "«hex»");
        // HTML Hex is how the window's list shows the format; the command line knows it as html.
        row("format by its list name", {"--pick", "--format", "HTML Hex"}, 2, noColour, "«HTML Hex»");
        row("--format without a name", {"--pick", "--format"}, 2, noColour, "format");
        row("a word that is no option", {"orange"}, 2, noColour, "orange");
        row("--colour without a code", {"--colour"}, 2, noColour, "colour");
        row("a name is no code", {"--colour", "red"}, 2, noColour, "red");
        row("no hex digits after #", {"--colour", "#GG8000"}, 2, noColour, "#GG8000");
        row("two numbers", {"--colour", "255,128"}, 2, noColour, "255,128");
        row("empty code", {"--colour", ""}, 2, noColour, "«»");
        row("beyond Latin-1", {"--colour", "#FF80ЖЖ"}, 2, noColour, "#FF80ЖЖ");
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(TColor, colour);
        QFETCH(QString, named);

        const CommandLineRequest request = parseCommandLine(arguments);
        if (status == opensWindow) {
            const auto *window = std::get_if<WindowRequest>(&request);
            if (!window)
                QFAIL(qPrintable(std::get<CommandLineExit>(request).text));
            // An absent colour becomes noColour, so one comparison covers both a wrong colour and
            // one that appears where none was asked for.
            QCOMPARE(window->colour.value_or(noColour), colour);
            return;
        }
        const auto *finished = std::get_if<CommandLineExit>(&request);
        QVERIFY2(finished, "the window would open");
        QCOMPARE(finished->status, status);
        QVERIFY2(finished->text.contains(named), qPrintable(finished->text));
        if (status != 0)
            QVERIFY2(finished->text.startsWith(QStringLiteral("pigmora: ")), qPrintable(finished->text));
    }

    // The pick's format by name in any case, or none to take the stored one; --copy as given.
    void parsePick_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("formatIndex");
        QTest::addColumn<bool>("copy");

        constexpr int stored = -1;
        const auto row = [](const char *name, QStringList arguments, int formatIndex, bool copy) {
            arguments.prepend(QStringLiteral("pigmora"));
            QTest::newRow(name) << arguments << formatIndex << copy;
        };
        row("plain", {"--pick"}, stored, false);
        row("copy", {"--pick", "--copy"}, stored, true);
        row("copy first", {"--copy", "--pick"}, stored, true);
        // The index is the format's place among the code formats, counted from 0; the palette
        // tests pair HTML Hex with 0 and RGB Values with 4 in the same way.
        row("html", {"--pick", "--format", "html"}, 0, false);
        row("delphi", {"--pick", "--format", "delphi"}, 1, false);
        row("vb", {"--pick", "--format", "vb"}, 2, false);
        row("cpp", {"--pick", "--format", "cpp"}, 3, false);
        row("rgb", {"--pick", "--format", "rgb"}, 4, false);
        row("rgb-percent", {"--pick", "--format=rgb-percent"}, 5, false);
        row("hsl", {"--pick", "--format", "hsl"}, 6, false);
        row("hsv", {"--pick", "--format", "hsv"}, 7, false);
        row("cmy", {"--pick", "--format", "cmy"}, 8, false);
        row("cmyk", {"--pick", "--format", "cmyk"}, 9, false);
        row("photoshop", {"--format", "photoshop", "--pick", "--copy"}, 10, true);
        row("any case", {"--pick", "--format", "RGB-Percent"}, 5, false);
        row("the last format wins", {"--pick", "--format", "cmy", "--format", "HSV"}, 7, false);
        row("Qt's options beside", {"-platform", "xcb", "--pick"}, stored, false);
    }

    void parsePick()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, formatIndex);
        QFETCH(bool, copy);

        const CommandLineRequest request = parseCommandLine(arguments);
        const auto *pick = std::get_if<PickRequest>(&request);
        if (!pick) {
            const auto *finished = std::get_if<CommandLineExit>(&request);
            QFAIL(finished ? qPrintable(finished->text) : "the window would open");
        }
        QCOMPARE(pick->formatIndex.value_or(-1), formatIndex);
        QCOMPARE(pick->copy, copy);
    }

    // The help is read in Russian where the window is: Qt's own line for --help comes from its
    // translation, which the program installs before it parses.
    void helpCarriesQtsRussianText()
    {
        const QString english = QStringLiteral("Displays help on commandline options.");
        const QString translated =
            QCoreApplication::translate("QCommandLineParser", "Displays help on commandline options.");
        // Without a translator translate() returns the English source text, and the two checks
        // below would contradict each other.
        QVERIFY2(translated != english, "Qt's Russian translation is not installed");
        // Taken by value, because the variant returned by the parser is gone at the end of this
        // statement.
        const auto finished =
            std::get<CommandLineExit>(parseCommandLine({QStringLiteral("pigmora"), QStringLiteral("--help")}));
        QVERIFY(finished.text.contains(translated));
        QVERIFY(!finished.text.contains(english));
    }

    // The colour of the command line wins over the stored one, and the stored one is no undo
    // point behind it; without one the stored colour comes back as it always did.
    void startingColourWinsOverTheStoredOne()
    {
        // Removes what earlier runs stored, so the colour found below comes from the window in the
        // next block.
        store().clear();
        {
            TfrmColorPick earlier;
            earlier.show();
            earlier.setCurrentColor(0x563412);
            earlier.close();
        }

        TfrmColorPick plain;
        showMainWindow(plain, WindowRequest{});
        QCOMPARE(plain.currentColor(), TColor(0x563412));
        plain.hide();

        TfrmColorPick started;
        showMainWindow(started,
                       std::get<WindowRequest>(parseCommandLine(
                           {QStringLiteral("pigmora"), QStringLiteral("--colour"), QStringLiteral("#FF8000")})));
        QCOMPARE(started.currentColor(), TColor(0x0080FF));
        // CurrencyEdit1 is the red box: the low byte FF of the colour shows as 255, so the boxes
        // follow the starting colour as well.
        QCOMPARE(started.findChild<QLineEdit *>(QStringLiteral("CurrencyEdit1"))->text(), QStringLiteral("255"));
        // Inverting records the one undo point there is: undo comes back to the starting
        // colour and stays there.
        started.activateWindow();
        // In Qt a window's shortcut, such as Ctrl+Z below, fires only while that window is active.
        QVERIFY(QTest::qWaitForWindowActive(&started));
        QTest::mouseClick(started.findChild<QAbstractButton *>(QStringLiteral("btnInvert")), Qt::LeftButton);
        // Each channel becomes 255 minus itself: red 255 to 0, green 128 to 127, blue 0 to 255.
        QCOMPARE(started.currentColor(), TColor(0xFF7F00));
        // The second undo must not go further back to the stored 0x563412.
        for (int undo = 0; undo < 2; ++undo) {
            QTest::keyClick(&started, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(started.currentColor(), TColor(0x0080FF));
        }
    }
};

PIGMORA_TEST_MAIN(tst_commandline)

#include "tst_commandline.moc"
