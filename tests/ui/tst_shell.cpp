// The window's shell services: stored settings, the caption and its font, moving without a
// window manager, the About box and the documents.
#include "shell/formstorage.h"
#include "windowdriver.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>

using pigmora::TColor;

namespace {

// Each call opens its own QSettings on the same organisation and application names, so a test
// reads what the window stored without holding an object of its own. QSettings cannot be copied,
// so returning it by value works only because C++17 builds it directly in the caller.
QSettings store()
{
    return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora"));
}

// The tests open, replace and block this path as an ordinary file, so they need a QSettings
// backend that keeps its values in one.
QString storeFile()
{
    return store().fileName();
}

// Empties the store in two steps, values first and then the file. QSettings objects on the same
// file share cached values within a process, so deleting the file alone could leave old keys
// readable.
void forgetStore()
{
    QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora"));
    settings.clear();
    // Writes the clearing out now. Left pending, it would be flushed when `settings` is destroyed,
    // after the removal below, and could bring the file back.
    settings.sync();
    QFile::remove(settings.fileName());
}

// Puts raw bytes where the settings file belongs, bypassing QSettings so that a test can supply
// content QSettings would never write. The old store goes first, and the folder is made in case it
// does not exist yet. The file is closed and flushed when the function returns, so call this
// before building the window that is to read it.
void writeStoreFile(const QByteArray &content)
{
    forgetStore();
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Searches the window's children at every depth by object name. An unknown name gives null, and
// callers use the result without checking it, so renaming an action in the window means renaming
// it here too.
QAction *command(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

ColorSwatch *swatch(QWidget &window, const char *name)
{
    return window.findChild<ColorSwatch *>(QLatin1String(name));
}

QComboBox *list(QWidget &window, const char *name)
{
    return window.findChild<QComboBox *>(QLatin1String(name));
}

// Closes whatever modal box is open, with its accepting button.
void acceptModal(QWidget *modal)
{
    // A modal widget that is not a QDialog is left as it is.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->accept();
}

// Answers every message box that opens while it lives, and records its title and text.
class MessageBoxRecorder : public QObject
{
public:
    // A filter on the application object sees the events of the widgets before they do, so a box
    // is caught without the test knowing who opens it. Create the recorder before the step that
    // may open one.
    MessageBoxRecorder() { qApp->installEventFilter(this); }
    ~MessageBoxRecorder() override { qApp->removeEventFilter(this); }

    // Flat list with two entries for each box shown, title then text, so one box gives a size of
    // 2.
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            seen << box->windowTitle() << box->text();
            // Queued, because the Show event arrives before the box's exec() has entered its event
            // loop. The accept then runs inside that loop and ends it.
            QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
        }
        // The event is only observed; the box still receives it and shows normally.
        return false;
    }
};

// Runs the application's event loop and ends it without closing a window first, as an
// exit that does not come through the window does.
void quitApplication()
{
    // exit() has no effect while no loop is running, so the call is put on a zero timer that fires
    // once exec() has started. By the time exec() returns, aboutToQuit has been emitted, and
    // windows the test holds are still alive.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Records the documents and addresses handed to the desktop.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    // Takes over the three schemes the tests use, so QDesktopServices::openUrl() ends in `open`
    // instead of starting a program. The handler is looked up by its name as text, so `open` has
    // to stay a slot with this spelling and a QUrl parameter.
    DesktopRecorder()
    {
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Gives the schemes back to the platform, so a later test without a recorder gets the
    // platform's own answer again.
    ~DesktopRecorder() override
    {
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// Every private slot is a test, apart from `init`, which runs before each test and each data row,
// and the `_data` slots, which supply the rows. The tests share one store on disk, so each depends
// on `init` having emptied it. Most drive the window through WindowDriver; those about start-up
// and closing build TfrmColorPick themselves to control when it is shown and destroyed.
class ShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A run that stopped midway may have left the store's folder blocked or replaced.
        const QString folder = QFileInfo(storeFile()).absolutePath();
        // unwritableStoreReportsOnceAndStillCloses puts a file where the folder belongs, or a
        // folder where the file belongs. Both obstacles must go before forgetStore, which can
        // neither write nor remove the settings file while they stand.
        if (QFileInfo(folder).isFile())
            QFile::remove(folder);
        if (QFileInfo(storeFile()).isDir())
            QDir(storeFile()).removeRecursively();
        forgetStore();
    }

    // Changes one setting of each kind in a first window, closes it, and checks that a second
    // window starts with the same values. The inner scope destroys the first window before the
    // second is built, so the values can only travel through the store.
    void closedWindowComesBackAsItWasLeft()
    {
        TColor chosenSwatch = 0;
        QFont chosenFont;
        {
            WindowDriver driver;
            driver.choose("cbxDisplay", QStringLiteral("RGB Values"));
            driver.typeInto(driver.find<QLineEdit>("edtColor"), QStringLiteral("12,200,99"));
            driver.click("btnSet");
            driver.find<QComboBox>("cbxZoom")->setCurrentIndex(11);
            // Cross1 starts checked when nothing is stored, so this trigger switches it off, while
            // the next one switches Rectangle1 on. Both differ from a fresh start, which makes
            // their return meaningful.
            command(driver.window(), "Cross1")->trigger();
            command(driver.window(), "Rectangle1")->trigger();
            // Read before SaveColor41 runs, since that command copies the current colour into
            // mempan4, which the second window is compared with.
            chosenSwatch = driver.window().currentColor();
            command(driver.window(), "SaveColor41")->trigger();
            chosenFont = QFont(QStringLiteral("DejaVu Serif"));
            chosenFont.setPixelSize(17);
            chosenFont.setItalic(true);
            chosenFont.setUnderline(true);
            // answerModal runs the first function, which opens the dialog, and hands the open
            // dialog to the second one to answer.
            WindowDriver::answerModal([&] { command(driver.window(), "ChangeFont1")->trigger(); },
                                      [&](QWidget *modal) {
                                          auto *dialog = qobject_cast<QFontDialog *>(modal);
                                          QVERIFY(dialog);
                                          dialog->setCurrentFont(chosenFont);
                                          dialog->accept();
                                      });
            QCOMPARE(swatch(driver.window(), "pnlColor")->font().family(), chosenFont.family());
            driver.click("btnClose");
        }
        // Colours are stored as decimal text with red in the lowest byte: 12, 200, 99 are 0x0C,
        // 0xC8, 0x63, giving 0x0063C80C, stored as "6539276".
        QCOMPARE(store().value("pnlColor_Color").toString(), QString::number(0x0063C80C));
        // Closing stores the window as hidden. A quit with the window still on screen stores "1",
        // as quitWithoutACloseSaves checks.
        QCOMPARE(store().value("Visible").toString(), QStringLiteral("0"));

        TfrmColorPick window;
        window.show();
        QCOMPARE(window.currentColor(), TColor{0x0063C80C});
        QCOMPARE(window.findChild<QLineEdit *>("edtColor")->text(), QStringLiteral("12,200,99"));
        QCOMPARE(list(window, "cbxDisplay")->currentText(), QStringLiteral("RGB Values"));
        QCOMPARE(list(window, "cbxZoom")->currentIndex(), 11);
        QVERIFY(!command(window, "Cross1")->isChecked());
        QVERIFY(command(window, "Rectangle1")->isChecked());
        QVERIFY(!command(window, "None1")->isChecked());
        QCOMPARE(swatch(window, "mempan4")->color(), chosenSwatch);
        // No command touched mempan1, so it must keep its initial colour; restoring one swatch
        // must not spill into another.
        QCOMPARE(swatch(window, "mempan1")->color(), TColor{0x00AE00FF});
        const QFont font = swatch(window, "pnlColor")->font();
        QCOMPARE(font.family(), chosenFont.family());
        QCOMPARE(font.pixelSize(), 17);
        // Bold and strikeout were never chosen, so they must come back off, just as italic and
        // underline come back on.
        QVERIFY(font.italic() && font.underline() && !font.bold() && !font.strikeOut());
    }

    // The driver's window is still alive when the store is read, so the values come from the quit
    // itself and not from the window's destruction. The typed 1, 2, 3 becomes 0x00030201, stored
    // as "197121".
    void quitWithoutACloseSaves()
    {
        WindowDriver driver;
        driver.typeRGB(1, 2, 3);
        quitApplication();
        QCOMPARE(store().value("pnlColor_Color").toString(), QString::number(0x00030201));
        QCOMPARE(store().value("Visible").toString(), QStringLiteral("1"));
        // The full number of keys a save writes. Adding or dropping a stored setting changes it
        // here and in settingsFileOfRandomBytesIsReplacedWithoutAMessage.
        QCOMPARE(store().allKeys().size(), 28);
    }

    // A choice made by a command while the window is hidden is saved as a session's end saves.
    void choicesMadeOffScreenAreSaved_data()
    {
        QTest::addColumn<QByteArray>("commandName");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // The expected colour is the one the test types before hiding the window, so this row
        // shows that the swatch took the current colour while off screen.
        QTest::newRow("a palette swatch")
            << QByteArray("SaveColor21") << "mempan2_Color" << QString::number(0x00030201);
        QTest::newRow("the code format") << QByteArray("CMYKValues1") << "cbxDisplay_ItemIndex"
                                         << "8";
        QTest::newRow("the zoom") << QByteArray("Zoom12X1") << "cbxZoom_ItemIndex"
                                  << "11";
    }

    void choicesMadeOffScreenAreSaved()
    {
        QFETCH(QByteArray, commandName);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        WindowDriver driver;
        driver.typeRGB(1, 2, 3);
        // Hidden before the command runs, so the choice cannot reach the store by way of anything
        // that happens only on a visible window.
        driver.window().hide();
        command(driver.window(), commandName.constData())->trigger();
        auto *storage = driver.window().findChild<FormStorage *>();
        // Saves directly instead of closing or quitting, so the result depends only on what the
        // storage reads from the hidden window.
        QVERIFY(storage->save(false, FormStorage::FailureReport::StandardError));
        QCOMPARE(store().value(key).toString(), stored);
    }

    // A font set again, even to its own attributes, is matched anew: the first run keeps the
    // window's own font untouched.
    void emptyStoreLeavesTheCaptionFontAsDefined()
    {
        TfrmColorPick window;
        // Read before show() and again after it, so a font set anew while the window is being
        // shown would be noticed.
        const QFont defined = swatch(window, "pnlColor")->font();
        window.show();
        const QFont shown = swatch(window, "pnlColor")->font();
        QCOMPARE(shown, defined);
        // Comparing two fonts ignores which attributes were set explicitly. The resolve mask
        // records that, so it reveals a font set again to identical values, which the comparison
        // above would pass.
        QCOMPARE(shown.resolveMask(), defined.resolveMask());
    }

    // Each row is a complete settings file and the state the window must start in. Where a value
    // is absent or rejected, the expected state is the window's own: colour 0, no format chosen
    // (-1), zoom index 4 and Cross1 checked.
    void anySettingsFileStartsCleanly_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<TColor>("color");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("cross");

        QTest::newRow("binary garbage") << QByteArray::fromHex("00ff015b5b5b3d0a7f3d225c0d0a5b5d3d") << TColor{0} << -1
                                        << 4 << true;
        // Text that is not a number counts as 0 and is not rejected. "two" and "x" therefore
        // select the first entry of each list, index 0, instead of leaving -1 and 4.
        QTest::newRow("words for numbers")
            << QByteArray("[General]\npnlColor_Color=red\ncbxDisplay_ItemIndex=two\ncbxZoom_ItemIndex=x\n") << TColor{0}
            << 0 << 0 << true;
        // QSettings reads an unquoted comma as a list separator and `@` forms as typed values, so
        // these keys do not arrive as plain strings. They must leave the initial state alone:
        // Cross1 stays checked although its list begins with False.
        QTest::newRow("lists and other types")
            << QByteArray("[General]\npnlColor_Color=1, 2\ncbxDisplay_ItemIndex=@Variant(\\0\\0\\0\\x7f)\n"
                          "Cross1_Checked=False, True\nNormPos=@Rect(1 2 3 4)\nMinMaxPos=a,b\n")
            << TColor{0} << -1 << 4 << true;
        // The colour does not fit in 64 bits and ends as 0. The zoom index fits an int but lies
        // far outside the list, so index 4 stays. The extreme font values are covered by the pixel
        // size check in the test.
        QTest::newRow("huge values") << QByteArray(
            "[General]\npnlColor_Color=99999999999999999999\ncbxZoom_ItemIndex=2147483647\n"
            "pnlColor_FontHeight=-2147483648\npnlColor_FontSize=2147483647\n"
            "NormPos=2147483647,2147483647,-2147483648,-2147483648\nShowCmd=99999999999\n"
            "PixelsPerInch=-2147483648\n")
                                     << TColor{0} << -1 << 4 << true;
        // An index past the end of cbxDisplay leaves it at -1, and a stored -1 does not clear the
        // zoom list, which stays at 4. The valid Cross1 value in the same file still applies, so
        // one bad key does not void the rest.
        QTest::newRow("indexes outside their lists")
            << QByteArray("[General]\ncbxDisplay_ItemIndex=11\ncbxZoom_ItemIndex=-1\nCross1_Checked=false\n")
            << TColor{0} << -1 << 4 << false;
        // The colour is also accepted as hexadecimal with a leading `$`: "$FF" becomes 255. The
        // extreme position must not prevent that from being read.
        QTest::newRow("far away place") << QByteArray(
            "[General]\nNormPos=2147483000,2147483000,2147483600,2147483600\npnlColor_Color=$FF\n")
                                        << TColor{0xFF} << -1 << 4 << true;
        // Colour 255 and format 3 would both be usable, yet neither is applied, because the
        // negative version makes the window ignore the whole file.
        QTest::newRow("negative version restores nothing")
            << QByteArray("[General]\nFormVersion=-1\npnlColor_Color=255\ncbxDisplay_ItemIndex=3\n") << TColor{0} << -1
            << 4 << true;
    }

    void anySettingsFileStartsCleanly()
    {
        QFETCH(QByteArray, content);
        // Must come before the window is built, so that the prepared content is what it finds.
        writeStoreFile(content);
        TfrmColorPick window;
        window.show();
        QTEST(window.currentColor(), "color");
        QTEST(list(window, "cbxDisplay")->currentIndex(), "format");
        QTEST(list(window, "cbxZoom")->currentIndex(), "zoom");
        QTEST(command(window, "Cross1")->isChecked(), "cross");
        QVERIFY(swatch(window, "pnlColor")->font().pixelSize() > 0);
        window.close();
        // Whatever the file held, closing writes a usable store again; the row that begins with
        // version -1 ends with "0" too.
        QCOMPARE(store().value("FormVersion").toString(), QStringLiteral("0"));
    }

    // The two rows block the store at different points, and each has its own message. With a file
    // in the folder's place the key cannot be created; with a folder in the file's place the
    // failure is reported for a value.
    void unwritableStoreReportsOnceAndStillCloses_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder for the key") << true << QStringLiteral("Failed to create key Vantrel\\Pigmora.");
        QTest::newRow("the file is a folder") << false << QStringLiteral("Failed to set data for 'FormVersion'");
    }

    // The box shows once, at the close: neither the quit nor the window's end repeats it.
    void unwritableStoreReportsOnceAndStillCloses()
    {
        QFETCH(bool, folderIsAFile);
        QFETCH(QString, message);
        const QString folder = QFileInfo(storeFile()).absolutePath();
        // The folder has to be gone before either obstacle is set up, since a file cannot be
        // created at a path that a folder still occupies.
        QDir(folder).removeRecursively();
        if (folderIsAFile) {
            QFile blocker(folder);
            // Opening for writing creates the empty file, which stays behind when `blocker` goes
            // out of scope.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(storeFile()));
        }

        MessageBoxRecorder boxes;
        // Held by pointer so that the window can be destroyed in mid-test, while the recorder is
        // still listening.
        auto window = std::make_unique<TfrmColorPick>();
        window->show();
        window->close();
        // One title and one text, so exactly one box. The same list is compared again after the
        // quit and the destruction, where a second report would add two more entries.
        QCOMPARE(boxes.seen, QStringList({QStringLiteral("Pigmora 3.2"), message}));
        QVERIFY(!window->isVisible());
        quitApplication();
        window.reset();
        QCOMPARE(boxes.seen, QStringList({QStringLiteral("Pigmora 3.2"), message}));
    }

    // Nothing failed, so nothing is reported; the keys read out of the bytes go.
    void settingsFileOfRandomBytesIsReplacedWithoutAMessage()
    {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // The fixed seed produces the same bytes on every run, so a failure can be repeated. 65536
        // bytes are filled as 16384 values of four bytes, which leaves none of the uninitialised
        // buffer unwritten.
        QRandomGenerator random(16);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / int(sizeof(quint32)));
        writeStoreFile(bytes);

        MessageBoxRecorder boxes;
        {
            // The window's scope ends before the checks, so they see the store after the close,
            // the quit and the destruction have all had their chance to write.
            TfrmColorPick window;
            window.show();
            window.close();
            quitApplication();
        }
        QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(store().allKeys().size(), 28);
        QCOMPARE(store().value("FormVersion").toString(), QStringLiteral("0"));
        // 65536 bytes went in, so a size below 1024 shows that the junk was dropped and not
        // carried along beside the new keys.
        QVERIFY2(QFileInfo(storeFile()).size() < 1024, "only the window's own values are left");
    }

    // UseText works as a switch: the first trigger empties the caption and disables
    // SetasTextColor1, the second brings both back.
    void captionTogglesAndItsFontDialogCancels()
    {
        WindowDriver driver;
        auto *pnlColor = swatch(driver.window(), "pnlColor");
        QAction *setAsText = command(driver.window(), "SetasTextColor1");
        command(driver.window(), "UseText")->trigger();
        QCOMPARE(pnlColor->caption(), QString());
        QVERIFY(!setAsText->isEnabled());
        command(driver.window(), "UseText")->trigger();
        QCOMPARE(pnlColor->caption(), QStringLiteral("Color Text"));
        QVERIFY(setAsText->isEnabled());

        const QFont before = pnlColor->font();
        WindowDriver::answerModal([&] { command(driver.window(), "ChangeFont1")->trigger(); },
                                  [](QWidget *modal) {
                                      auto *dialog = qobject_cast<QFontDialog *>(modal);
                                      QVERIFY(dialog);
                                      // A clearly different font is selected before the dialog is
                                      // rejected, so a caption that took over the dialog's font
                                      // without acceptance would fail the comparison below.
                                      dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 30));
                                      dialog->reject();
                                  });
        QCOMPARE(pnlColor->font(), before);
    }

    // Without a window manager to ask, the window follows the pointer itself.
    void leftDragOnALabelMovesTheWindow_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left") << Qt::LeftButton << true;
        QTest::newRow("right") << Qt::RightButton << false;
    }

    void leftDragOnALabelMovesTheWindow()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, moves);
        WindowDriver driver;
        auto *label = driver.find<QLabel>("lblPalette");
        const QPoint start = driver.window().pos();
        QTest::mousePress(label, button, {}, QPoint(3, 3));
        // Positions are relative to the label, so going from (3, 3) to (33, 23) asks for a shift
        // of (30, 20). Once the window has moved, the label has moved with it and the release
        // lands another (30, 20) further on screen. The expected position therefore also shows
        // that the release itself moves nothing.
        QTest::mouseMove(label, QPoint(33, 23));
        QTest::mouseRelease(label, button, {}, QPoint(33, 23));
        QCOMPARE(driver.window().pos(), moves ? start + QPoint(30, 20) : start);
    }

    void aboutBoxOpensCentredAndClosesWithOK()
    {
        WindowDriver driver;
        // A guarded pointer, because the box is examined after it has closed; it would turn null
        // if closing destroyed the box.
        QPointer<QDialog> about;
        QPoint firstPlace;
        WindowDriver::answerModal([&] { driver.click("btnAbout"); },
                                  [&](QWidget *modal) {
                                      about = qobject_cast<QDialog *>(modal);
                                      QVERIFY(about);
                                      QCOMPARE(about->objectName(), QStringLiteral("frmAbout"));
                                      QCOMPARE(about->windowTitle(), QStringLiteral("О программе"));
                                      QCOMPARE(about->size(), QSize(507, 216));
                                      QVERIFY(!(about->windowFlags() & Qt::WindowCloseButtonHint));
                                      const QPoint offCentre =
                                          about->frameGeometry().center() - driver.window().frameGeometry().center();
                                      // Centres are whole pixels, so odd and even sizes can differ
                                      // slightly by rounding; two pixels in total are allowed.
                                      QVERIFY2(offCentre.manhattanLength() <= 2, "centred over the main window");
                                      // Escape normally rejects a QDialog, so the box has to
                                      // handle this key differently to stay open.
                                      QTest::keyClick(about, Qt::Key_Escape);
                                      QVERIFY(about->isVisible()); // only "ОК" closes it
                                      firstPlace = about->pos();
                                      auto *ok = about->findChild<QPushButton *>("btnOK");
                                      QCOMPARE(ok->text(), QStringLiteral("ОК"));
                                      QTest::mouseClick(ok, Qt::LeftButton);
                                  });
        QVERIFY(about && !about->isVisible());
        QCOMPARE(about->result(), int(QDialog::Accepted));
        // No text is cut off by the field it was laid out for.
        for (const QLabel *label : about->findChildren<QLabel *>()) {
            // Measures to the right edge of the drawn glyphs, not just their width, since the ink
            // may start away from the origin. Ink starting at 2 and 50 wide has right() 51 and
            // needs 52 pixels.
            const int inkWidth = QFontMetrics(label->font()).boundingRect(label->text()).right() + 1;
            QVERIFY2(inkWidth <= label->width(), qPrintable(label->objectName()));
        }

        // The main window moves by (40, 30) between the two openings, so finding the box at
        // `firstPlace` shows that it is not centred again when reopened.
        driver.window().move(driver.window().pos() + QPoint(40, 30));
        WindowDriver::answerModal([&] { command(driver.window(), "AboutPigmora1")->trigger(); },
                                  [&](QWidget *modal) {
                                      QCOMPARE(modal, about.data()); // the same box, built once
                                      QCOMPARE(modal->pos(), firstPlace);
                                      QTest::mouseClick(modal->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
                                  });
    }

    void documentsAndAddressesOpen()
    {
        WindowDriver driver;
        DesktopRecorder desktop;
        command(driver.window(), "VisitVantrelSoftwareWebsite1")->trigger();
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.vantrel.example/"))});

        // The About box's links open their addresses.
        desktop.opened.clear();
        WindowDriver::answerModal([&] { driver.click("btnAbout"); },
                                  [&](QWidget *modal) {
                                      // The click order fixes the order of the addresses expected
                                      // below: mail first, then the site.
                                      for (const char *link : {"URLLink1", "URLLink3"})
                                          QTest::mouseClick(modal->findChild<QLabel *>(link), Qt::LeftButton);
                                      qobject_cast<QDialog *>(modal)->accept();
                                  });
        QCOMPARE(desktop.opened,
                 QList<QUrl>({QUrl(QStringLiteral("mailto:support@vantrel.example")),
                              QUrl(QStringLiteral("https://www.vantrel.example/"))}));

        // Beside the program nothing; in the data folder the help page.
        const QDir program(QCoreApplication::applicationDirPath());
        // Resolved from the program's own folder: a program in /x/bin looks in /x/share/pigmora.
        const QString dataFolder = QDir::cleanPath(program.filePath(QStringLiteral("../share/pigmora")));
        QVERIFY(QDir().mkpath(dataFolder));
        QFile help(dataFolder + QStringLiteral("/Pigmora.html"));
        // An empty file is enough, since the recorder receives only the address and nothing reads
        // the page.
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        desktop.opened.clear();
        driver.press(Qt::Key_F1);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(help.fileName())});
        // Removes the help page so that the next F1 finds none, and so that no later run finds a
        // leftover.
        QDir(dataFolder).removeRecursively();

        // A missing help page is not reported.
        desktop.opened.clear();
        // answerModal returns the texts of the boxes it met, so an empty list means that F1 opened
        // none.
        const QStringList seen = WindowDriver::answerModal([&] { driver.press(Qt::Key_F1); }, acceptModal);
        QVERIFY(seen.isEmpty());
        QVERIFY(desktop.opened.isEmpty());
    }

    void missingReadmeAndUnopenableAddressWarn()
    {
        WindowDriver driver;
        QStringList seen;
        WindowDriver::answerModal(
            [&] { driver.click("btnAbout"); },
            [&](QWidget *modal) {
                // A second answerModal runs inside the first one's answer: the warning opens on
                // top of the About box and has to be accepted before the About box can be closed.
                seen = WindowDriver::answerModal(
                    [&] { QTest::mouseClick(modal->findChild<QPushButton *>("btnReadme"), Qt::LeftButton); },
                    acceptModal);
                qobject_cast<QDialog *>(modal)->accept();
            });
        const QString readme = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("readme.txt"));
        // The line break is `\n\r`, in that order, and there is a space before the colon; the
        // comparison is exact.
        QCOMPARE(seen, QStringList({QStringLiteral("Warning"), "The following link is invalid :\n\r" + readme}));

        // The offscreen platform has no desktop handler: opening the site fails.
        seen = WindowDriver::answerModal([&] { command(driver.window(), "VisitVantrelSoftwareWebsite1")->trigger(); },
                                         acceptModal);
        QCOMPARE(seen,
                 QStringList({QStringLiteral("Warning"),
                              QStringLiteral("The following link is invalid :\n\rhttps://www.vantrel.example/")}));
    }
};

// The moc output included after this carries the meta-object code of DesktopRecorder and
// ShellTest, which is needed here because both declare Q_OBJECT in a source file and not in a
// header.
PIGMORA_TEST_MAIN(ShellTest)
#include "tst_shell.moc"
