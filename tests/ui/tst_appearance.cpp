// What the window looks like beyond its colours: open drop-down lists, bevels, Qt's own
// texts in Russian, and the faces the layout is made for.
#include "windowdriver.h"

#include "app/dropdownlist.h"
#include "app/startupresources.h"

#include <QDir>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

using Role = QPalette::ColorRole;
// The test tables store a role by its metatype, which `addColumn<Role>` and `QFETCH(Role, ...)`
// look up. `Role` is only an alias, so declaring the enum itself covers both names.
Q_DECLARE_METATYPE(QPalette::ColorRole)

class AppearanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set before the first test, so that the Russian looked for below can't be owed to the default
    // locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Qt's own texts come in Russian whatever the locale: the edit menus of the boxes, the
    // scroll bar menu, the dialogs and the standard buttons.
    void qtTextsAreRussian_data()
    {
        // Qt files a text under a context, usually the class that shows it, together with its
        // exact English source. Both must match to the letter, the `&` of a shortcut included, or
        // the lookup finds nothing.
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");

        QTest::newRow("box menu: undo") << "QLineEdit"
                                        << "&Undo";
        QTest::newRow("box menu: paste") << "QLineEdit"
                                         << "&Paste";
        QTest::newRow("slider menu") << "QScrollBar"
                                     << "Scroll here";
        QTest::newRow("colour dialog") << "QColorDialog"
                                       << "&Basic colors";
        QTest::newRow("file dialog") << "QFileDialog"
                                     << "File &name:";
        QTest::newRow("font dialog") << "QFontDialog"
                                     << "&Font";
        // Standard buttons take their captions from the platform theme's context, not from that of
        // the dialog that holds them.
        QTest::newRow("cancel button") << "QPlatformTheme"
                                       << "Cancel";
    }

    void qtTextsAreRussian()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);

        // `translate` hands the source text back when no installed translator knows it, so a
        // result equal to `english` means a missing translation.
        const QString shown = QCoreApplication::translate(qPrintable(context), qPrintable(english));
        QVERIFY2(shown != english, qPrintable(shown));
        // One Cyrillic letter is enough, since a translation may also hold `&`, a colon or spaces.
        // The check also catches a translation into some other language, which would pass the
        // comparison above.
        const bool cyrillic =
            std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
        QVERIFY2(cyrillic, qPrintable(shown));
    }

    // The edit menus of a number box and of the code box, as the user opens them.
    void boxMenusAreRussian()
    {
        WindowDriver driver;
        for (const char *name : {"CurrencyEdit1", "edtColor"}) {
            // `createStandardContextMenu` builds a new menu that belongs to the caller, hence the
            // owning pointer.
            const std::unique_ptr<QMenu> menu(driver.find<QLineEdit>(name)->createStandardContextMenu());
            // An empty menu would otherwise pass, as the loop below would have nothing to check.
            QVERIFY(!menu->actions().isEmpty());
            for (const QAction *action : menu->actions()) {
                // A separator has no text, and `any_of` over an empty text is false, so it would
                // fail the check.
                if (action->isSeparator())
                    continue;
                const QString text = action->text();
                // Only some letters have to be Cyrillic: Qt may append the key sequence to an
                // action's text, such as Ctrl+Z, and that stays Latin.
                const bool cyrillic =
                    std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
                QVERIFY2(cyrillic, qPrintable(text));
            }
        }
    }

    void missingTranslationsAreNoError()
    {
        // A folder without translations must be reported by a false result, and the failed attempt
        // must leave the translators already installed in place.
        QVERIFY(!installQtRussianTranslations(*QCoreApplication::instance(), QStringLiteral("/nonexistent")));
        // The translation installed at start still answers.
        QVERIFY(QCoreApplication::translate("QLineEdit", "&Undo") != QStringLiteral("&Undo"));
    }

    // The layout is made for Tahoma and the swatch caption for MS Sans Serif, which the
    // program loads from the free faces that come with the test set-up.
    void layoutFacesAreLoaded()
    {
        // Checked first, so that an absent font file shows as such and not as a wrong family
        // further down.
        QVERIFY(QDir(layoutFontsFolder()).exists(QStringLiteral("tahoma.ttf")));
        WindowDriver driver;
        // `QFontInfo` names the face actually matched. `QFont::family()` would repeat the
        // requested name even where another face had been substituted for it.
        QCOMPARE(QFontInfo(driver.window().font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QFontInfo(driver.find<QWidget>("lblRed")->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QFontInfo(driver.find<QWidget>("pnlColor")->font()).family(), QStringLiteral("MS Sans Serif"));
    }

    // Captions fit the widths the layout gives them, and every entry of a list fits its
    // closed field and its open list.
    void noTextIsClipped()
    {
        WindowDriver driver;
        // Where the next control to the right of each caption begins.
        const QMap<QString, int> rightLimits = {
            {"lblRed", 54},       {"lblGreen", 54},      {"lblBlue", 54},  {"lblBrightness", 85},
            {"lblHue", 54},       {"lblSaturation", 54}, {"lblValue", 54}, {"lblPalette", 58},
            {"lblHTMLColor", 64}, {"lblX", 136},         {"lblY", 136},
        };
        for (auto it = rightLimits.begin(); it != rightLimits.end(); ++it) {
            auto *label = driver.find<QLabel>(qPrintable(it.key()));
            // The end is counted in the parent's coordinates, as `x()` is, so the limits above are
            // too. A caption at x 8 with a text 46 wide ends at 54, which is just allowed for
            // `lblRed`.
            const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(textEnd <= it.value(), qPrintable(QStringLiteral("%1 ends at %2").arg(it.key()).arg(textEnd)));
        }
        for (auto *button : driver.window().findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^btn")))) {
            // The text must leave 4 pixels of the button's width free: a text 40 wide needs a
            // button of at least 44.
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 4;
            QVERIFY2(needed <= button->width(), qPrintable(button->objectName()));
        }
        for (const char *name : {"cbxDisplay", "cbxZoom"}) {
            auto *list = driver.find<DropDownList>(name);
            for (int row = 0; row < list->count(); ++row) {
                const QString entry = list->itemText(row);
                QVERIFY2(list->fontMetrics().horizontalAdvance(entry) <= list->textField().width(), qPrintable(entry));
            }
        }
        for (const char *name : {"cbxDisplay", "cbxZoom", "cbxColors"}) {
            auto *list = driver.find<QComboBox>(name);
            // The list is opened before it is measured, because the view gets its final size only
            // when it is shown.
            list->showPopup();
            QAbstractItemView *view = list->view();
            QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            // The viewport leaves out the frame and any scroll bar, so this compares the entries
            // with the width really left for them.
            QVERIFY2(view->sizeHintForColumn(0) <= view->viewport()->width(), name);
            list->hidePopup();
        }
    }

    void openListsShowTheirRows_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<int>("visibleRows");
        QTest::addColumn<int>("rowHeight");

        // Rows times height gives the viewport height expected below: 10 rows of 13 make 130, and
        // the eight named colours of 14 make 112.
        QTest::newRow("formats: ten of eleven") << "cbxDisplay" << 10 << 13;
        QTest::newRow("zoom: all twenty") << "cbxZoom" << 20 << 13;
        QTest::newRow("named colours: eight of 140") << "cbxColors" << 8 << 14;
    }

    void openListsShowTheirRows()
    {
        QFETCH(QString, listName);
        QFETCH(int, visibleRows);
        QFETCH(int, rowHeight);

        WindowDriver driver;
        auto *list = driver.find<QComboBox>(qPrintable(listName));
        list->showPopup();
        QAbstractItemView *view = list->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        for (int row = 0; row < visibleRows; ++row) {
            const QRect rect = view->visualRect(list->model()->index(row, 0));
            QCOMPARE(rect.height(), rowHeight);
            // `QRect::bottom()` is the last pixel inside the row, hence the strict comparison. The
            // tenth row of 13 covers 117 to 129 in a viewport 130 high.
            QVERIFY2(rect.top() >= 0 && rect.bottom() < view->viewport()->height(),
                     qPrintable(QStringLiteral("row %1 at %2, viewport height %3")
                                    .arg(row)
                                    .arg(rect.top())
                                    .arg(view->viewport()->height())));
        }
        // The exact height rules out both a strip of a further row and a blank one under the last.
        QCOMPARE(view->viewport()->height(), visibleRows * rowHeight);
        list->hidePopup();
    }

    // Each frame as its two rings of one pixel show at the middle of its edges: the colour
    // of the top and left lines and of the bottom and right lines, outer ring first.
    // NoRole marks a ring that is not there.
    void framesShowTheirBevels_data()
    {
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<Role>("outerTopLeft");
        QTest::addColumn<Role>("outerBottomRight");
        QTest::addColumn<Role>("innerTopLeft");
        QTest::addColumn<Role>("innerBottomRight");

        const Role dark = QPalette::Dark;
        const Role light = QPalette::Light;
        const Role none = QPalette::NoRole;
        for (const char *panel :
             {"pnlColorCode", "pnlRGB", "pnlHSV", "pnlButtons", "pnlPalette", "pnlHTMLColor", "pnlMagnifier"})
            QTest::newRow(panel) << panel << dark << light << light << dark; // lowered outer, raised inner
        QTest::newRow("swatch pnlColor: lowered outer") << "pnlColor" << dark << light << none << none;
        QTest::newRow("mempan1: lowered outer and inner") << "mempan1" << dark << light << dark << light;
        QTest::newRow("mempan6: lowered outer and inner") << "mempan6" << dark << light << dark << light;
        QTest::newRow("pnlMagnifierArea: raised outer and inner")
            << "pnlMagnifierArea" << light << dark << light << dark;
        QTest::newRow("Bevel6: lowered box") << "Bevel6" << dark << light << none << none;
        QTest::newRow("Bevel9: lowered box") << "Bevel9" << dark << light << none << none;
    }

    void framesShowTheirBevels()
    {
        QFETCH(QString, frameName);
        QFETCH(Role, outerTopLeft);
        QFETCH(Role, outerBottomRight);
        QFETCH(Role, innerTopLeft);
        QFETCH(Role, innerBottomRight);

        WindowDriver driver;
        auto *frame = driver.find<QFrame>(qPrintable(frameName));
        const QImage image = frame->grab().toImage();
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        const int midX = image.width() / 2;
        const int midY = image.height() / 2;
        const auto expectRing = [&](int ring, Role topLeft, Role bottomRight) {
            if (topLeft == QPalette::NoRole)
                return;
            const QRgb topLeftColor = frame->palette().color(topLeft).rgb();
            const QRgb bottomRightColor = frame->palette().color(bottomRight).rgb();
            // The middle of an edge is sampled because the lines of two colours meet at some
            // corners. A failed comparison leaves only this lambda, so the other ring is still
            // checked.
            QCOMPARE(image.pixel(midX, ring), topLeftColor);
            QCOMPARE(image.pixel(ring, midY), topLeftColor);
            // Rings count inwards from the last pixel: in a frame 100 high, ring 0 is read at 99
            // and ring 1 at 98.
            QCOMPARE(image.pixel(midX, bottom - ring), bottomRightColor);
            QCOMPARE(image.pixel(right - ring, midY), bottomRightColor);
        };
        // With equal colours a raised bevel would look the same as a lowered one, and the
        // comparisons below would prove nothing.
        QVERIFY(frame->palette().color(QPalette::Dark) != frame->palette().color(QPalette::Light));
        expectRing(0, outerTopLeft, outerBottomRight);
        expectRing(1, innerTopLeft, innerBottomRight);
    }
};

PIGMORA_TEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
