// The window's dialogs on a real desktop: the palette file dialogs with a name typed into
// them, the caption font dialog confirmed as it was offered, and the desktop's opener for the
// readme and the web site. Runs on an X server with openbox.
#include "../ui/windowdriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>

#include <array>
#include <memory>

using pigmora::TColor;

namespace {

const QByteArray paletteText = "clRed\nclLime\nclBlue\nclYellow\nclAqua\nclFuchsia\n";
const QByteArray defaultPaletteText = "$00AE00FF\r\n$0000FFD0\r\n$00CEE23A\r\n$00A9FF00\r\n$0000DDFF\r\n$0000DDFF\r\n";
constexpr std::array<TColor, 6> paletteColors{0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FFFF00, 0x00FF00FF};

void writeFile(const QString &path, const QByteArray &contents, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
    if (permissions)
        file.setPermissions(permissions);
}

ColorSwatch *swatch(QWidget &window, const QString &name)
{
    return window.findChild<ColorSwatch *>(name);
}

// Clicks a control as the pointer does: through the window system, so that an open popup
// gets the first say.
void clickThroughWindow(QWidget &window, const char *controlName)
{
    auto *control = window.findChild<QWidget *>(QLatin1String(controlName));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, control->mapTo(&window, control->rect().center()));
}

// What happened in a palette file dialog answered by typing a full path and pressing Enter.
struct TypedPathOutcome
{
    bool listShownWhileTyping = false;
    bool closedByEnter = false;
    QPointer<QAbstractItemView> completionList;
};

// Clicks the palette button, types `path` into the dialog's file name box key by key and
// presses Enter once the box's completion list shows the matching name.
TypedPathOutcome typePathIntoFileDialog(WindowDriver &driver, const char *buttonName, const QString &path)
{
    TypedPathOutcome outcome;
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameBox || !nameBox->completer() || !QTest::qWaitForWindowActive(dialog)) {
            dialog->reject();
            return;
        }
        nameBox->setFocus(Qt::OtherFocusReason);
        for (const QChar character : path)
            QTest::keyClick(dialog->windowHandle(), character.toLatin1());
        outcome.completionList = nameBox->completer()->popup();
        outcome.listShownWhileTyping = QTest::qWaitFor([&] { return outcome.completionList->isVisible(); });
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        outcome.closedByEnter = !dialog->isVisible();
        if (dialog->isVisible())
            dialog->reject();
    });
    driver.click(buttonName);
    return outcome;
}

QMap<QString, QString> storedCaptionFont()
{
    QMap<QString, QString> values;
    const QSettings store(QStringLiteral("Vantrel"), QStringLiteral("Pigmora"));
    for (const QString &key : store.allKeys())
        if (key.startsWith(QLatin1String("pnlColor_Font")))
            values.insert(key, store.value(key).toString());
    return values;
}

// Opens "Изменить шрифт" and lets `answer` work the dialog and close it.
template <typename Answer>
void answerFontDialog(QWidget &window, Answer answer)
{
    WindowDriver::answerModal([&] { window.findChild<QAction *>(QStringLiteral("ChangeFont1"))->trigger(); },
                              [&](QWidget *modal) {
                                  auto *dialog = qobject_cast<QFontDialog *>(modal);
                                  if (!dialog)
                                      qFatal("\"Изменить шрифт\" showed no font dialog");
                                  answer(dialog);
                              });
}

// Opens "Изменить шрифт", lets `change` work the dialog and confirms it.
template <typename Change>
void confirmFontDialog(QWidget &window, Change change)
{
    answerFontDialog(window, [&](QFontDialog *dialog) {
        change(dialog);
        dialog->accept();
    });
}

// Chooses the caption font in a first run and starts the program again, which restores it
// from the store; with an empty family the caption keeps its default font.
std::unique_ptr<TfrmColorPick> restartWithCaptionFont(const QString &family, const QString &style, int points)
{
    {
        WindowDriver driver;
        if (!family.isEmpty()) {
            confirmFontDialog(driver.window(), [&](QFontDialog *dialog) {
                QFont chosen(family);
                chosen.setStyleName(style);
                chosen.setPointSize(points);
                dialog->setCurrentFont(chosen);
            });
        }
        driver.click("btnClose");
    }
    auto window = std::make_unique<TfrmColorPick>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qFatal("the restarted window did not become active");
    return window;
}

// Closes each message box as it appears and keeps its title and text.
class MessageBoxCatcher : public QObject
{
public:
    MessageBoxCatcher() { qApp->installEventFilter(this); }
    ~MessageBoxCatcher() override { qApp->removeEventFilter(this); }

    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                seen << box->windowTitle() << box->text();
                QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedPathLeavesNoCompletionListBehind_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("Загрузить") << QByteArray("btnLoadPalette");
        QTest::newRow("Сохранить") << QByteArray("btnSavePalette");
    }

    // Qt's file dialog accepted a typed name with the completion list open and left the list
    // over the main window, where it took the next click.
    void typedPathLeavesNoCompletionListBehind()
    {
        QFETCH(QByteArray, button);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("alpha.plt"));
        writeFile(path, paletteText);
        writeFile(folder.filePath(QStringLiteral("alpine.plt")), paletteText);

        WindowDriver driver;
        const TypedPathOutcome outcome = typePathIntoFileDialog(driver, button.constData(), path);
        QVERIFY(outcome.listShownWhileTyping);
        QVERIFY(outcome.closedByEnter);
        if (button == "btnLoadPalette") {
            for (std::size_t i = 0; i < paletteColors.size(); ++i)
                QCOMPARE(swatch(driver.window(), QStringLiteral("mempan%1").arg(i + 1))->color(), paletteColors[i]);
        } else {
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), defaultPaletteText);
        }

        QVERIFY(outcome.completionList && !outcome.completionList->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        clickThroughWindow(driver.window(), "btnInvert");
        QCOMPARE(driver.color(), TColor{0x00FFFFFF});
    }

    // The list that stayed behind kept the main window from being activated again, and
    // without an active window Qt shows no tooltip.
    void tooltipsShowAfterAPathTypedInTheFileDialog()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("alpha.plt"));
        writeFile(path, paletteText);

        WindowDriver driver;
        QWidget &window = driver.window();
        QVERIFY(typePathIntoFileDialog(driver, "btnLoadPalette", path).listShownWhileTyping);
        clickThroughWindow(window, "btnInvert");
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto *button = driver.find<QWidget>("btnSavePalette");
        const QPoint over = button->mapTo(&window, button->rect().center());
        QTest::mouseMove(window.windowHandle(), over - QPoint(2, 0));
        QTest::mouseMove(window.windowHandle(), over);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Сохранить палитру"));
    }

    void fontDialogConfirmedUnchangedKeepsTheCaptionFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("storedHeight");
        // DejaVu Sans lists "Oblique" before its regular "Book"; MS Sans Serif has a
        // single bitmap size of 10 points, so the dialog cannot show the caption's 8.
        QTest::newRow("DejaVu Sans Book 8 after a restart")
            << QStringLiteral("DejaVu Sans") << QStringLiteral("Book") << 8 << QStringLiteral("-11");
        QTest::newRow("DejaVu Serif Book 14 after a restart")
            << QStringLiteral("DejaVu Serif") << QStringLiteral("Book") << 14 << QStringLiteral("-19");
        QTest::newRow("the default MS Sans Serif") << QString() << QString() << 0 << QStringLiteral("-11");
    }

    void fontDialogConfirmedUnchangedKeepsTheCaptionFont()
    {
        QFETCH(QString, family);
        QFETCH(QString, style);
        QFETCH(int, points);
        auto window = restartWithCaptionFont(family, style, points);
        const QMap<QString, QString> storedBefore = storedCaptionFont();
        QCOMPARE(storedBefore.value("pnlColor_FontName"), family.isEmpty() ? QStringLiteral("MS Sans Serif") : family);
        QTEST(storedBefore.value("pnlColor_FontHeight"), "storedHeight");
        QCOMPARE(storedBefore.value("pnlColor_FontStyle"), QStringLiteral("[]"));

        ColorSwatch *pnlColor = swatch(*window, QStringLiteral("pnlColor"));
        const QFont before = pnlColor->font();
        const QString shownStyle = QFontInfo(before).styleName();
        confirmFontDialog(*window, [](QFontDialog *) {});
        QCOMPARE(pnlColor->font(), before);
        QCOMPARE(QFontInfo(pnlColor->font()).styleName(), shownStyle);
        window->close();
        QCOMPARE(storedCaptionFont(), storedBefore);
    }

    // What the dialog shows at first is the caption as it is, so a change of one attribute
    // carries the others over as they were.
    void fontDialogOffersTheCaptionAsItIs()
    {
        auto window = restartWithCaptionFont(QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), 8);
        ColorSwatch *pnlColor = swatch(*window, QStringLiteral("pnlColor"));
        QFont offered;
        answerFontDialog(*window, [&](QFontDialog *dialog) {
            offered = dialog->currentFont();
            dialog->reject();
        });
        QCOMPARE(offered.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(offered.styleName(), QStringLiteral("Book"));
        QCOMPARE(offered.pointSize(), 8);

        confirmFontDialog(*window, [](QFontDialog *dialog) {
            QFont underlined = dialog->currentFont();
            underlined.setUnderline(true);
            dialog->setCurrentFont(underlined);
        });
        const QFont shown = pnlColor->font();
        QVERIFY(shown.underline());
        QVERIFY(!shown.italic() && !shown.bold() && !shown.strikeOut());
        QCOMPARE(QFontInfo(shown).styleName(), QStringLiteral("Book"));
        QCOMPARE(QFontInfo(shown).pixelSize(), 11);
    }

    void desktopOpenerFailureWarns_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("website");
        QTest::addColumn<bool>("warns");
        QTest::newRow("readme opened") << "exit 0" << false << false;
        QTest::newRow("readme handler fails") << "exit 3" << false << true;
        QTest::newRow("readme handler killed") << "kill -9 $$" << false << true;
        QTest::newRow("no opener at all") << QString() << false << true;
        QTest::newRow("web site opened") << "exit 0" << true << false;
        QTest::newRow("web site handler fails") << "exit 4" << true << true;
    }

    // Qt starts xdg-open detached and reports only that it started; a handler that then
    // failed went unnoticed.
    void desktopOpenerFailureWarns()
    {
        QFETCH(QString, opener);
        QFETCH(bool, website);
        QFETCH(bool, warns);
        QTemporaryDir fakeBin;
        const QString arguments = fakeBin.filePath(QStringLiteral("arguments"));
        if (!opener.isEmpty()) {
            const QString script =
                QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2\n").arg(arguments, opener);
            writeFile(fakeBin.filePath(QStringLiteral("xdg-open")), script.toUtf8(),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The readme is found in the data folder beside the program's.
        const QString dataFolder =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pigmora"));
        QVERIFY(QDir().mkpath(dataFolder));
        const QString readme = dataFolder + QStringLiteral("/readme.txt");
        writeFile(readme, "Pigmora\n");
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(fakeBin.path()));
        const QString target = website ? QStringLiteral("https://www.vantrel.example/") : readme;

        MessageBoxCatcher boxes;
        bool settled = false;
        {
            WindowDriver driver;
            if (website) {
                driver.window().findChild<QAction *>("VisitVantrelSoftwareWebsite1")->trigger();
            } else {
                WindowDriver::answerModal([&] { driver.click("btnAbout"); },
                                          [](QWidget *about) {
                                              QTest::mouseClick(about->findChild<QPushButton *>("btnReadme"),
                                                                Qt::LeftButton);
                                              qobject_cast<QDialog *>(about)->accept();
                                          });
            }
            // The opener has run and its end has been dealt with.
            settled = QTest::qWaitFor([&] {
                return !boxes.seen.isEmpty()
                    || ((opener.isEmpty() || QFile::exists(arguments)) && qApp->findChildren<QProcess *>().isEmpty());
            });
            QCoreApplication::processEvents();
        }
        qputenv("PATH", savedPath);
        QDir(dataFolder).removeRecursively();
        QVERIFY(settled);

        const QStringList warning{QStringLiteral("Warning"), "The following link is invalid :\n\r" + target};
        QCOMPARE(boxes.seen, warns ? warning : QStringList());
        // The opener gets the document or address as its one argument.
        if (!opener.isEmpty()) {
            QFile passed(arguments);
            QVERIFY(passed.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(passed.readAll()), target + QLatin1Char('\n'));
        }
    }
};

PIGMORA_TEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
