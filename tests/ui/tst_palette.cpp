#include "windowdriver.h"

#include "colour/codeformats.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <array>
#include <csignal>

using pigmora::packColor;
using pigmora::TColor;

namespace {

using Swatches = std::array<TColor, 6>;

constexpr Swatches defaultSwatches{0x00AE00FF, 0x0000FFD0, 0x00CEE23A, 0x00A9FF00, 0x0000DDFF, 0x0000DDFF};
const QByteArray defaultPaletteFile = "$00AE00FF\r\n$0000FFD0\r\n$00CEE23A\r\n$00A9FF00\r\n$0000DDFF\r\n$0000DDFF\r\n";
const QString gimpFilter = QStringLiteral("GIMP Palette (*.gpl)");

ColorSwatch *swatch(WindowDriver &driver, int number)
{
    return driver.find<ColorSwatch>(QByteArray("mempan" + QByteArray::number(number)).constData());
}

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
    bool dialogShown = false;
    QString error;
};

// Clicks the palette button, answers its file dialog with `path` (after picking `filter`
// in the dialog when given) and closes the error box that may follow.
FileCommandOutcome runFileCommand(WindowDriver &driver, const char *buttonName, const QString &path,
                                  const QString &filter = {})
{
    FileCommandOutcome outcome;
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        outcome.dialogShown = true;
        if (!filter.isEmpty()) {
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            if (!types)
                qFatal("the file dialog has no list of file types");
            types->setFocus(Qt::TabFocusReason);
            // The list shows each filter by its name, without the pattern.
            for (int step = 0; step < types->count() && !filter.startsWith(types->currentText()); ++step)
                QTest::keyClick(types, Qt::Key_Down);
        }
        dialog->selectFile(path);
        QTimer::singleShot(0, &guard, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                outcome.error = box->text();
                box->accept();
            }
        });
        QMetaObject::invokeMethod(dialog, "accept");
    });
    driver.click(buttonName);
    QCoreApplication::processEvents();
    return outcome;
}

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

// Lets a process write files of at most `limit` bytes, as a nearly full disk does; the
// write beyond it fails instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            qFatal("cannot limit the file size");
    }
    ~FileSizeLimit()
    {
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

        QGuiApplication::clipboard()->setText(QStringLiteral("old contents"));
        pickFromContextMenu(driver, swatch(driver, 5), "PopupMenu2", "Copy1");
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);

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
        QTest::newRow("palette, LF ends")
            << "names.plt" << QByteArray("clRed\nclBtnFace\nclNone\n$01123456\n255\n  -1\nignored\n")
            << Swatches{0x0000FF, 0xFF00000F, 0x1FFFFFFF, 0x01123456, 0xFF, 0xFFFFFFFF};
        QTest::newRow("GIMP palette") << "gimp.gpl"
                                      << QByteArray("GIMP Palette\nName: x\n#\n1 2 3\tA\n4 5 6\n7 8 9\n10 11 "
                                                    "12\n13 14 15\n16 17 18\n")
                                      << Swatches{0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110};
        QTest::newRow("palette under another suffix")
            << "colours.txt" << defaultPaletteFile.toLower() << defaultSwatches;
    }

    void loadingSetsTheSixSwatches()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(Swatches, expected);
        writeFile(pathOf(name), contents);
        WindowDriver driver;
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
        if (!message.contains(QLatin1String("%1")))
            return message;
        if (!message.contains(QLatin1String("%2")))
            return message.arg(path);
        QFile probe(path);
        return message.arg(path, probe.open(QIODevice::ReadOnly) ? QString() : probe.errorString() + QLatin1Char('.'));
    }

    void failedLoadLeavesEverySwatch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing.plt" << QByteArray() << "Cannot open file \"%1\". %2";
        QTest::newRow("three lines") << "short.plt" << QByteArray("clRed\r\nclLime\r\nclBlue\r\n")
                                     << "List index out of bounds (3)";
        QTest::newRow("empty file") << "empty.plt" << QByteArray("") << "List index out of bounds (0)";
        QTest::newRow("bad fifth line") << "bad.plt" << QByteArray("1\r\n2\r\n3\r\n4\r\nclRed \r\n6\r\n")
                                        << "'clRed ' is not a valid integer value.";
        QTest::newRow("blank line") << "blank.plt" << QByteArray("1\r\n\r\n3\r\n4\r\n5\r\n6\r\n")
                                    << "'' is not a valid integer value.";
        QTest::newRow("GIMP palette with five rows")
            << "short.gpl" << QByteArray("GIMP Palette\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n")
            << "List index out of bounds (5)";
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

    void savingWritesThePaletteFile()
    {
        WindowDriver driver;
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
        const FileCommandOutcome outcome = runFileCommand(driver, "btnSavePalette", pathOf("Мои цвета"), gimpFilter);
        QVERIFY(outcome.dialogShown);
        QCOMPARE(outcome.error, QString());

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
        const QStringList filesBefore = QDir(m_folder.path()).entryList(QDir::Files);

        WindowDriver driver;
        FileCommandOutcome outcome;
        if (diskFull) {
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

    // Values that are no plain colour: a system colour shows the desktop's colour, any
    // other value with a top byte shows its low bytes struck through in red.
    void swatchesShowEveryValue()
    {
        writeFile(pathOf("special.plt"), "clBtnFace\r\nclNone\r\nclDefault\r\n$01FF0000\r\n$00FF0000\r\n$FF0000FF\r\n");
        WindowDriver driver;
        runFileCommand(driver, "btnLoadPalette", pathOf("special.plt"));
        const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
        const struct
        {
            int number;
            QColor fill;
            bool struck;
        } expectations[] = {
            {1, face, false},     {2, Qt::white, true},  {3, Qt::black, true}, {4, Qt::blue, true},
            {5, Qt::blue, false}, {6, Qt::black, false}, // an element the desktop has no colour for
        };
        for (const auto &expected : expectations) {
            ColorSwatch *shown = swatch(driver, expected.number);
            const QImage picture = shown->grab().toImage();
            const QRect field = shown->contentsRect();
            QCOMPARE(QColor(picture.pixel(field.topLeft() + QPoint(2, 2))), expected.fill);
            QCOMPARE(QColor(picture.pixel(field.center())), expected.struck ? QColor(Qt::red) : expected.fill);
        }
    }
};

PIGMORA_TEST_MAIN(PaletteTest)
#include "tst_palette.moc"
