/*
 * Drives the main window through its six small swatches: clicks and context menus that take or
 * store a colour, and the two buttons that load and save palette files. A file test typically
 * writes a palette into a temporary folder shared by the whole class, lets runFileCommand click
 * the button and answer the dialogs, and reads the swatches or the saved file back. Each test
 * makes its own WindowDriver and starts from the default swatches, while files stay in the folder
 * from test to test. A palette has one colour per line or, under a GIMP Palette header, rows of
 * red, green and blue.
 */
#include "windowdriver.h"

#include "colour/codeformats.h"
#include "palette/colortext.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <csignal>

using pigmora::packColor;
using pigmora::TColor;

namespace {

using Swatches = std::array<TColor, 6>;

// Blue is the highest of the three low bytes and red the lowest, so 0x0000FFD0 shows as red D0,
// green FF, blue 00.
constexpr Swatches defaultSwatches{0x00AE00FF, 0x0000FFD0, 0x00CEE23A, 0x00A9FF00, 0x0000DDFF, 0x0000DDFF};
// The six defaults as a saved file spells them: a dollar sign, eight upper-case hex digits and CR
// LF, 11 bytes a line and 66 in all.
const QByteArray defaultPaletteFile = "$00AE00FF\r\n$0000FFD0\r\n$00CEE23A\r\n$00A9FF00\r\n$0000DDFF\r\n$0000DDFF\r\n";
const QString gimpFilter = QStringLiteral("GIMP Palette (*.gpl)");
const QByteArray byteOrderMark = "\xEF\xBB\xBF";

// The number runs from 1 to 6, as in the names mempan1 to mempan6. The temporary byte array lives
// until the whole expression is done, so the pointer into it stays valid during the search.
ColorSwatch *swatch(WindowDriver &driver, int number)
{
    return driver.find<ColorSwatch>(QByteArray("mempan" + QByteArray::number(number)).constData());
}

// Lists the colours in order, with swatch n at index n - 1; the tests rely on this shift when they
// change one entry of the defaults.
Swatches swatchColors(WindowDriver &driver)
{
    Swatches colors{};
    for (int i = 0; i < 6; ++i)
        colors[static_cast<std::size_t>(i)] = swatch(driver, i + 1)->color();
    return colors;
}

QString codeText(int formatIndex, TColor color)
{
    return QString::fromStdString(pigmora::colorCodeText(formatIndex, color));
}

// Opens the context menu of `control` as a right click does and picks the named item.
void pickFromContextMenu(WindowDriver &driver, QWidget *control, const char *menuName, const char *itemName)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, control->rect().center(),
                            control->mapToGlobal(control->rect().center()));
    QApplication::sendEvent(control, &event);
    // The menu is popped up without blocking, so the code goes on here while it opens; its items
    // have usable positions once it is exposed.
    auto *menu = driver.find<QMenu>(menuName);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    auto *item = menu->findChild<QAction *>(QLatin1String(itemName));
    QVERIFY(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTRY_VERIFY(!menu->isVisible());
}

// The error box a file command showed, if any.
struct FileCommandOutcome
{
    // Stays false when the click opened no file dialog. An empty error then says nothing, so the
    // two are read together.
    bool dialogShown = false;
    QString error;
};

// Clicks the palette button, answers its file dialog with `path` (after picking `filter`
// in the dialog when given) and closes the error box that may follow.
FileCommandOutcome runFileCommand(WindowDriver &driver, const char *buttonName, const QString &path,
                                  const QString &filter = {})
{
    FileCommandOutcome outcome;
    // Context object of both timers. The lambdas hold references to locals of this function, so a
    // timer still waiting at the return must die with the guard.
    QObject guard;
    // The click below does not return while the modal dialog is open, so the answer is queued
    // first and runs inside the dialog's own event loop.
    QTimer::singleShot(0, &guard, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        outcome.dialogShown = true;
        if (!filter.isEmpty()) {
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            if (!types)
                qFatal("the file dialog has no list of file types");
            // Keys are used because QComboBox emits activated, which the dialog follows, for a
            // user's choice and not for setCurrentIndex.
            types->setFocus(Qt::TabFocusReason);
            // The list shows each filter by its name, without the pattern.
            for (int step = 0; step < types->count() && !filter.startsWith(types->currentText()); ++step)
                QTest::keyClick(types, Qt::Key_Down);
        }
        dialog->selectFile(path);
        // Queued before the dialog is accepted, because an error box is modal as well and blocks
        // until this timer closes it. After a success no box runs an event loop, so the timer
        // fires in processEvents() below and leaves the error empty.
        QTimer::singleShot(0, &guard, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                outcome.error = box->text();
                box->accept();
            }
        });
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    driver.click(buttonName);
    QCoreApplication::processEvents();
    return outcome;
}

// Ends the whole run when the file cannot be prepared, since the test would then judge the wrong
// contents. The file is closed, and its buffer written out, when the function returns.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Whether a line crosses `point` in a colour that stands out from the fill.
bool struckAt(const QImage &picture, QPoint point, const QColor &fill)
{
    // Looks at the 7 by 7 pixels around the point, so a line that passes up to three pixels beside
    // it still counts. The point must lie at least three pixels inside the picture.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            if (QColor(picture.pixel(point + QPoint(dx, dy))) != fill)
                return true;
        }
    }
    return false;
}

// Lets a process write files of at most `limit` bytes, as a nearly full disk does; the
// write beyond it fails instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored before the limit falls: by default the signal would end the process at the first
        // write beyond the limit.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Just the soft limit goes down. The hard limit keeps its old value, which lets an
        // ordinary process raise the soft one again in the destructor.
        rlimit small = m_saved;
        small.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            qFatal("cannot limit the file size");
    }
    ~FileSizeLimit()
    {
        // Raised again before the old handler returns, so no write can meet the small limit with
        // the signal active.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class PaletteTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    // Runs once before the tests. Its locale stays for all of them, and a folder that could not be
    // made stops them here, since the file tests cannot work without it.
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY(m_folder.isValid());
    }

    void swatchesStartWithTheirDefaultColours()
    {
        WindowDriver driver;
        QCOMPARE(swatchColors(driver), defaultSwatches);
        QCOMPARE(swatch(driver, 1)->toolTip(), QStringLiteral("Образец цвета"));
    }

    void mouseButtonsOnASwatch_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<TColor>("current");
        QTest::addColumn<TColor>("swatchColor");
        QTest::addColumn<TColor>("afterUndo");
        const TColor typed = packColor(10, 20, 30);
        // Swatch 3 holds 0xCEE23A by default. A left click makes it the current colour and records
        // an undo point, so undo gives back the typed 10, 20, 30.
        QTest::newRow("left takes the colour") << Qt::LeftButton << TColor{0xCEE23A} << TColor{0xCEE23A} << typed;
        QTest::newRow("middle stores the colour") << Qt::MiddleButton << typed << typed << typed;
        // The window system opens the swatch menu on its own; the press itself does nothing.
        QTest::newRow("right does nothing") << Qt::RightButton << typed << TColor{0xCEE23A} << typed;
    }

    void mouseButtonsOnASwatch()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(TColor, current);
        QFETCH(TColor, swatchColor);
        QFETCH(TColor, afterUndo);

        WindowDriver driver;
        driver.typeRGB(10, 20, 30);
        QTest::mouseClick(swatch(driver, 3), button);

        QCOMPARE(driver.color(), current);
        QCOMPARE(driver.box("CurrencyEdit1")->text(), QString::number(pigmora::redOf(current)));
        QCOMPARE(swatch(driver, 3)->color(), swatchColor);
        Swatches others = defaultSwatches;
        others[2] = swatchColor;
        QCOMPARE(swatchColors(driver), others);

        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), afterUndo);
    }

    void storeMenuItemsFillTheirSwatch_data()
    {
        QTest::addColumn<int>("number");
        for (int number = 1; number <= 6; ++number)
            QTest::addRow("Цвет %d", number) << number;
    }

    void storeMenuItemsFillTheirSwatch()
    {
        QFETCH(int, number);
        WindowDriver driver;
        driver.typeRGB(1, 2, 3);
        const QByteArray item = "SaveColor" + QByteArray::number(number) + "1";
        pickFromContextMenu(driver, driver.find<ColorSwatch>("pnlColor"), "PopupMenu1", item.constData());

        Swatches expected = defaultSwatches;
        expected[static_cast<std::size_t>(number - 1)] = packColor(1, 2, 3);
        QCOMPARE(swatchColors(driver), expected);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
        driver.press(Qt::CTRL | Qt::Key_Z); // nothing was recorded
        QCOMPARE(driver.color(), packColor(1, 2, 3));
    }

    void swatchMenuStoresInTheSwatchItWasOpenedOn()
    {
        WindowDriver driver;
        driver.typeRGB(1, 2, 3);
        // The tests open PopupMenu2 on different swatches, so its commands must act on the swatch
        // that opened it and not on a fixed one.
        pickFromContextMenu(driver, swatch(driver, 4), "PopupMenu2", "SaveColorHere1");
        Swatches expected = defaultSwatches;
        expected[3] = packColor(1, 2, 3);
        QCOMPARE(swatchColors(driver), expected);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
    }

    // Unlike a left click, the command records no undo point: undo returns to the colour
    // that the previous one-step change recorded.
    void setAsBackgroundTakesTheColourWithoutHistory()
    {
        WindowDriver driver;
        driver.typeRGB(1, 2, 3);
        // This click records 1, 2, 3 as the undo point and makes 0xAE00FF current. The menu
        // command replaces that colour without recording it, so undo goes past it to 1, 2, 3.
        QTest::mouseClick(swatch(driver, 1), Qt::LeftButton);
        pickFromContextMenu(driver, swatch(driver, 4), "PopupMenu2", "SetasBackground1");
        QCOMPARE(driver.color(), defaultSwatches[3]);
        QCOMPARE(driver.box("CurrencyEdit2")->text(), QStringLiteral("255"));
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
    }

    void setAsTextColourColoursTheCaption()
    {
        WindowDriver driver;
        pickFromContextMenu(driver, swatch(driver, 2), "PopupMenu2", "SetasTextColor1");
        auto *big = driver.find<ColorSwatch>("pnlColor");
        QCOMPARE(big->palette().color(QPalette::WindowText), QColor(0xD0, 0xFF, 0x00));
        QCOMPARE(driver.color(), TColor{0}); // the start colour stays
    }

    void copyAndTooltipGiveTheSwatchCode_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("formatIndex");
        QTest::newRow("no format") << QString() << -1;
        QTest::newRow("HTML Hex") << "HTML Hex" << 0;
        QTest::newRow("RGB Values") << "RGB Values" << 4;
    }

    void copyAndTooltipGiveTheSwatchCode()
    {
        QFETCH(QString, format);
        QFETCH(int, formatIndex);
        WindowDriver driver;
        if (!format.isEmpty())
            driver.choose("cbxDisplay", format);
        const QString expected = codeText(formatIndex, defaultSwatches[4]);

        // Known contents first, so a copy that does nothing cannot pass with a code left by an
        // earlier row.
        QGuiApplication::clipboard()->setText(QStringLiteral("old contents"));
        pickFromContextMenu(driver, swatch(driver, 5), "PopupMenu2", "Copy1");
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);

        // Two places a pixel apart, so the pointer also moves inside the swatch after entering it;
        // the tooltip is read after that.
        QTest::mouseMove(swatch(driver, 5), QPoint(5, 5));
        QTest::mouseMove(swatch(driver, 5), QPoint(6, 6));
        QCOMPARE(swatch(driver, 5)->toolTip(), expected);
    }

    // Loading changes only the swatches, and holds every value a file can name.
    void loadingSetsTheSixSwatches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Swatches>("expected");
        // Names, hex and decimal numbers may be mixed, and blanks before a number are skipped. -1
        // fills all 32 bits, and the seventh line is not read, or it would be refused.
        QTest::newRow("palette, LF ends")
            << "names.plt" << QByteArray("clRed\nclBtnFace\nclNone\n$01123456\n255\n  -1\nignored\n")
            << Swatches{0x0000FF, 0xFF00000F, 0x1FFFFFFF, 0x01123456, 0xFF, 0xFFFFFFFF};
        // The header lines before the first row are skipped, and the name after the tab is
        // dropped. Red comes first in a row, so 1 2 3 becomes 0x030201.
        QTest::newRow("GIMP palette") << "gimp.gpl"
                                      << QByteArray("GIMP Palette\nName: x\n#\n1 2 3\tA\n4 5 6\n7 8 9\n10 11 "
                                                    "12\n13 14 15\n16 17 18\n")
                                      << Swatches{0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110};
        QTest::newRow("palette under another suffix")
            << "colours.txt" << defaultPaletteFile.toLower() << defaultSwatches;
        // An editor may put the invisible mark first.
        QTest::newRow("palette with a byte-order mark")
            << "marked.plt" << byteOrderMark + defaultPaletteFile << defaultSwatches;
        QTest::newRow("GIMP palette with a byte-order mark")
            << "marked.gpl"
            << byteOrderMark
                + "GIMP Palette\r\nName: x\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n10 11 12\r\n13 14 15\r\n16 17 18\r\n"
            << Swatches{0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110};
        // Far more than any palette needs follows the six lines; only they are read.
        QTest::newRow("six lines, then 8 MB of blank lines")
            << "big.plt" << defaultPaletteFile + QByteArray(8 << 20, '\n') << defaultSwatches;
        QTest::newRow("six GIMP rows, then 8 MB of rows")
            << "big.gpl"
            << "GIMP Palette\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n13 14 15\n16 17 18\n"
                + QByteArray("1 1 1\n").repeated((8 << 20) / 6)
            << Swatches{0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110};
    }

    void loadingSetsTheSixSwatches()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(Swatches, expected);
        writeFile(pathOf(name), contents);
        WindowDriver driver;
        // A colour of its own shows that loading changes neither the current colour nor the undo
        // history: it is still there after Ctrl+Z.
        driver.typeRGB(1, 2, 3);
        const FileCommandOutcome outcome = runFileCommand(driver, "btnLoadPalette", pathOf(name));
        QVERIFY(outcome.dialogShown);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(swatchColors(driver), expected);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
        driver.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
    }

    // The system's reason comes in the window's language, as QFile words it.
    static QString expectedMessage(const QString &message, const QString &path)
    {
        // A message without %1 names no file and is used as it stands; %2 is the place for the
        // system's reason.
        if (!message.contains(QLatin1String("%1")))
            return message;
        if (!message.contains(QLatin1String("%2")))
            return message.arg(path);
        // Opening the same path here yields the reason in the language Qt has at the moment, so
        // the table needs no translated text. The two-argument arg() fills both places in one
        // pass, so a percent sign in the path is not taken for a place marker.
        QFile probe(path);
        return message.arg(path, probe.open(QIODevice::ReadOnly) ? QString() : probe.errorString() + QLatin1Char('.'));
    }

    void failedLoadLeavesEverySwatch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing.plt" << QByteArray() << "Cannot open file \"%1\". %2";
        // The index counts from 0, so with three lines the fourth, at index 3, is the first one
        // missing.
        QTest::newRow("three lines") << "short.plt" << QByteArray("clRed\r\nclLime\r\nclBlue\r\n")
                                     << "List index out of bounds (3)";
        QTest::newRow("empty file") << "empty.plt" << QByteArray("") << "List index out of bounds (0)";
        // Four good lines come first, which shows that nothing is applied when a later line fails.
        // The blank after clRed makes it an unknown name, although blanks before a number are
        // accepted.
        QTest::newRow("bad fifth line") << "bad.plt" << QByteArray("1\r\n2\r\n3\r\n4\r\nclRed \r\n6\r\n")
                                        << "'clRed ' is not a valid integer value.";
        QTest::newRow("blank line") << "blank.plt" << QByteArray("1\r\n\r\n3\r\n4\r\n5\r\n6\r\n")
                                    << "'' is not a valid integer value.";
        QTest::newRow("GIMP palette with five rows")
            << "short.gpl" << QByteArray("GIMP Palette\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n")
            << "List index out of bounds (5)";
        // 300 is above 255, and the message quotes the whole row, not just the bad number.
        QTest::newRow("GIMP row out of range")
            << "bad.gpl" << QByteArray("GIMP Palette\n1 1 1\n2 300 2\n") << "'2 300 2' is not a valid integer value.";
    }

    void failedLoadLeavesEverySwatch()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        if (!name.startsWith(QLatin1String("missing")))
            writeFile(pathOf(name), contents);
        WindowDriver driver;
        const FileCommandOutcome outcome = runFileCommand(driver, "btnLoadPalette", pathOf(name));
        QVERIFY(outcome.dialogShown);
        QCOMPARE(outcome.error, expectedMessage(message, pathOf(name)));
        QCOMPARE(swatchColors(driver), defaultSwatches);
    }

    // A FIFO blocked in opening until a writer came, and an endless device was read until
    // memory ran out; only a regular file is read, and the window goes on answering.
    void specialFileChosenToLoadFreezesTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("FIFO") << "fifo.plt";
        QTest::newRow("endless device") << "zero.plt";
    }

    void specialFileChosenToLoadFreezesTheWindow()
    {
        QFETCH(QString, name);
        const QString path = pathOf(name);
        // The folder outlives a test row, and making the same FIFO or link twice would fail, so it
        // is made when nothing is there yet. The link is asked for as well because exists() looks
        // at its target.
        if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path)) {
            if (name == QLatin1String("fifo.plt"))
                QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else
                QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        WindowDriver driver;
        const FileCommandOutcome outcome = runFileCommand(driver, "btnLoadPalette", path);
        QVERIFY(outcome.dialogShown);
        // The chosen name has the usual suffix, so the refusal must come from the kind of file,
        // with the link followed to the device.
        QCOMPARE(outcome.error, QStringLiteral("Cannot open file \"%1\". Not a regular file.").arg(path));
        QCOMPARE(swatchColors(driver), defaultSwatches);
        driver.typeRGB(1, 2, 3);
        QCOMPARE(driver.color(), packColor(1, 2, 3));
    }

    // The box quoted the whole line, and a megabyte of text took it a long time to lay out.
    void longFirstLineFreezesTheWindowWithAHugeMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        // This is 1 << 20 digits, about a megabyte. The message may quote the first 40 characters,
        // followed by an ellipsis, whatever the length of the line.
        const QByteArray line(1 << 20, '7');
        const QString quoted = QString(40, QLatin1Char('7')) + QChar(0x2026);
        QTest::newRow("palette") << "long.plt" << line + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"
                                 << "'" + quoted + "' is not a valid integer value.";
        // Two megabytes without a line end: the whole file is one line, and that bad line is
        // reported, not the missing ones after it.
        QTest::newRow("palette without a line end")
            << "endless.plt" << line + line << "'" + quoted + "' is not a valid integer value.";
        QTest::newRow("GIMP palette") << "long.gpl"
                                      << "GIMP Palette\n" + line + " 1 1\n"
                                      << "'" + quoted + "' is not a valid integer value.";
    }

    void longFirstLineFreezesTheWindowWithAHugeMessage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        writeFile(pathOf(name), contents);
        WindowDriver driver;
        const FileCommandOutcome outcome = runFileCommand(driver, "btnLoadPalette", pathOf(name));
        QVERIFY(outcome.dialogShown);
        QCOMPARE(outcome.error, message);
        QCOMPARE(swatchColors(driver), defaultSwatches);
    }

    void savingWritesThePaletteFile()
    {
        WindowDriver driver;
        // The name is given without a suffix, and .plt must be added to it.
        const FileCommandOutcome outcome = runFileCommand(driver, "btnSavePalette", pathOf("saved"));
        QVERIFY(outcome.dialogShown);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(readFile(pathOf("saved.plt")), defaultPaletteFile);
    }

    // A swatch holding a system colour goes to GIMP as the colour it shows; loading the
    // file back brings that colour.
    void savingInTheGimpFilterWritesAGimpPalette()
    {
        writeFile(pathOf("system.plt"), "clBtnFace\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
        WindowDriver driver;
        runFileCommand(driver, "btnLoadPalette", pathOf("system.plt"));
        // The name has a blank and Cyrillic letters. It gains the suffix .gpl with this filter and
        // also appears, without suffix and in UTF-8, in the Name line.
        const FileCommandOutcome outcome = runFileCommand(driver, "btnSavePalette", pathOf("Мои цвета"), gimpFilter);
        QVERIFY(outcome.dialogShown);
        QCOMPARE(outcome.error, QString());

        // clBtnFace shows as the button colour of the active palette; a GIMP row can hold just
        // such a resolved colour.
        const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
        const QByteArray expected = "GIMP Palette\nName: Мои цвета\nColumns: 6\n"
            + QByteArray::fromStdString(QStringLiteral("%1 %2 %3\tЦвет 1\n")
                                            .arg(face.red(), 3)
                                            .arg(face.green(), 3)
                                            .arg(face.blue(), 3)
                                            .toStdString())
            + "  1   0   0\tЦвет 2\n  2   0   0\tЦвет 3\n  3   0   0\tЦвет 4\n  4   0   0\tЦвет 5\n  5   0   0\tЦвет "
              "6\n";
        QCOMPARE(readFile(pathOf("Мои цвета.gpl")), expected);

        runFileCommand(driver, "btnLoadPalette", pathOf("Мои цвета.gpl"));
        QCOMPARE(swatchColors(driver), (Swatches{packColor(face.red(), face.green(), face.blue()), 1, 2, 3, 4, 5}));
    }

    // In the second row 251 letters and .plt make 255 characters, the most a file name may have on
    // common Linux file systems.
    void failedSaveLeavesTheEarlierFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("message");
        QTest::newRow("disk full") << "full.plt" << true << "Stream write error.";
        // The longest name a folder holds leaves no room for the name of a temporary file beside it.
        QTest::newRow("no room for the temporary file") << QString(251, QLatin1Char('n')) + QStringLiteral(".plt")
                                                        << false << "Cannot create file \"%1\". File name too long.";
    }

    void failedSaveLeavesTheEarlierFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, diskFull);
        QFETCH(QString, message);
        const QByteArray earlier = "clRed\r\nclRed\r\nclRed\r\nclRed\r\nclRed\r\nclRed\r\n";
        writeFile(pathOf(name), earlier);
        // Compared again at the end, so a temporary file left behind under a visible name is
        // noticed.
        const QStringList filesBefore = QDir(m_folder.path()).entryList(QDir::Files);

        WindowDriver driver;
        FileCommandOutcome outcome;
        if (diskFull) {
            // The 66 bytes of a palette do not fit in 10. The limit holds for the whole process
            // and ends with this block, before the files are read.
            const FileSizeLimit limit(10);
            outcome = runFileCommand(driver, "btnSavePalette", pathOf(name));
        } else {
            outcome = runFileCommand(driver, "btnSavePalette", pathOf(name));
        }
        QVERIFY(outcome.dialogShown);
        QCOMPARE(outcome.error, message.contains(QLatin1String("%1")) ? message.arg(pathOf(name)) : message);
        QCOMPARE(readFile(pathOf(name)), earlier);
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), filesBefore);
    }

    // A system colour the desktop has shows the desktop's colour for it; every other value
    // with a top byte shows its low three bytes, which its code gives, struck through.
    void oddSwatchValuesLookLikeBlack_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("struck");
        const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
        QTest::newRow("system colour") << QByteArray("clBtnFace") << face << false;
        QTest::newRow("plain colour") << QByteArray("$00FF0000") << QColor(Qt::blue) << false;
        QTest::newRow("clNone") << QByteArray("clNone") << QColor(Qt::white) << true;
        QTest::newRow("clDefault") << QByteArray("clDefault") << QColor(Qt::black) << true;
        QTest::newRow("low top byte") << QByteArray("$01FF0000") << QColor(Qt::blue) << true;
        QTest::newRow("-1") << QByteArray("-1") << QColor(Qt::white) << true;
        // The top byte FF announces a system colour, but there is no element FF; the low bytes
        // 0000FF then give red.
        QTest::newRow("no such element") << QByteArray("$FF0000FF") << QColor(Qt::red) << true;
        QTest::newRow("the unused element") << QByteArray("$FF000019") << QColor(0x19, 0, 0) << true;
        // 0F is the element number of clBtnFace, but the top byte is 80 and not FF, so the value
        // is shown as red 0F.
        QTest::newRow("element with other bits") << QByteArray("$8000000F") << QColor(0x0F, 0, 0) << true;
    }

    void oddSwatchValuesLookLikeBlack()
    {
        QFETCH(QByteArray, line);
        QFETCH(QColor, fill);
        QFETCH(bool, struck);
        writeFile(pathOf("odd.plt"), line + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
        WindowDriver driver;
        runFileCommand(driver, "btnLoadPalette", pathOf("odd.plt"));
        ColorSwatch *shown = swatch(driver, 1);
        // Makes sure the value arrived in full before its picture is judged. StringToColor returns
        // an optional, and each text in the table is expected to have a value.
        QCOMPARE(shown->color(), *pigmora::StringToColor(line.toStdString()));
        const QImage picture = shown->grab().toImage();
        const QRect field = shown->contentsRect();
        // The line runs from lower left to upper right, so a point by the upper left corner shows
        // the bare fill.
        QCOMPARE(QColor(picture.pixel(field.topLeft() + QPoint(2, 2))), fill);
        QCOMPARE(struckAt(picture, field.center(), fill), struck);
    }

    // Taken as the current colour, the value filled the big swatch with black while the
    // code box gave its low bytes.
    void oddValueTakenShowsWhatItsCodeSays_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("code");
        QTest::newRow("-1") << QByteArray("-1") << "#FFFFFF";
        // The low bytes 0000FF are red in a TColor, which HTML writes first, as #FF0000.
        QTest::newRow("no such element") << QByteArray("$FF0000FF") << "#FF0000";
        QTest::newRow("clNone") << QByteArray("clNone") << "#FFFFFF";
    }

    void oddValueTakenShowsWhatItsCodeSays()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, code);
        writeFile(pathOf("odd.plt"), line + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
        WindowDriver driver;
        driver.choose("cbxDisplay", QStringLiteral("HTML Hex"));
        runFileCommand(driver, "btnLoadPalette", pathOf("odd.plt"));
        QTest::mouseClick(swatch(driver, 1), Qt::LeftButton);
        // The current colour keeps the top byte; just its display and its code fall back on the
        // low three.
        QCOMPARE(driver.color(), *pigmora::StringToColor(line.toStdString()));
        QCOMPARE(driver.find<QLineEdit>("edtColor")->text(), code);

        auto *big = driver.find<ColorSwatch>("pnlColor");
        const QImage picture = big->grab().toImage();
        const QRect field = big->contentsRect();
        const QColor fill(code);
        QCOMPARE(QColor(picture.pixel(field.topLeft() + QPoint(2, 2))), fill);
        // Near the lower left end of the diagonal, clear of the caption in the middle.
        const QPoint onDiagonal(field.left() + (field.width() - 1) / 8, field.bottom() - (field.height() - 1) / 8);
        QVERIFY(struckAt(picture, onDiagonal, fill));
    }
};

PIGMORA_TEST_MAIN(PaletteTest)
#include "tst_palette.moc"
