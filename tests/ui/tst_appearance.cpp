// What the window looks like beyond its colours: open drop-down lists, bevels, Qt's own
// texts in Russian, and the faces the layout is made for.
#include "windowdriver.h"

#include <QFrame>
#include <QImage>
#include <QLocale>
#include <QPalette>

using Role = QPalette::ColorRole;
Q_DECLARE_METATYPE(QPalette::ColorRole)

class AppearanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void openListsShowTheirRows_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<int>("visibleRows");
        QTest::addColumn<int>("rowHeight");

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
            QVERIFY2(rect.top() >= 0 && rect.bottom() < view->viewport()->height(),
                     qPrintable(QStringLiteral("row %1 at %2, viewport height %3")
                                    .arg(row)
                                    .arg(rect.top())
                                    .arg(view->viewport()->height())));
        }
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
            QCOMPARE(image.pixel(midX, ring), topLeftColor);
            QCOMPARE(image.pixel(ring, midY), topLeftColor);
            QCOMPARE(image.pixel(midX, bottom - ring), bottomRightColor);
            QCOMPARE(image.pixel(right - ring, midY), bottomRightColor);
        };
        QVERIFY(frame->palette().color(QPalette::Dark) != frame->palette().color(QPalette::Light));
        expectRing(0, outerTopLeft, outerBottomRight);
        expectRing(1, innerTopLeft, innerBottomRight);
    }
};

PIGMORA_TEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
