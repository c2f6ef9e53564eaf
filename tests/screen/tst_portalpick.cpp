#include "app/errorbox.h"
#include "app/fmColor.h"
#include "colour/tcolor.h"

#include <QAbstractButton>
#include <QAction>
#include <QProcess>
#include <QTest>

#include <memory>

// The grab button where no application may read the screen: it asks the desktop portal
// (here a fake one on a private session bus, see with-xvfb.sh --session-bus) for one colour.
class TestPortalPick : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QProcess> portal;
    std::unique_ptr<TfrmColorPick> window;
    QByteArray portalOutput;

    void startPortal(const QString &version, const QString &answer)
    {
        portal = std::make_unique<QProcess>();
        portal->start(QStringLiteral(FAKE_PORTAL), {version, answer});
        QVERIFY(portal->waitForStarted());
        QVERIFY(QTest::qWaitFor([this] { return readPortal().contains("ready"); }));
    }

    QByteArray readPortal()
    {
        if (portal)
            portalOutput += portal->readAllStandardOutput();
        return portalOutput;
    }

    void openWindow()
    {
        window = std::make_unique<TfrmColorPick>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QAbstractButton *grabButton() const { return window->findChild<QAbstractButton *>(QStringLiteral("btnGrab")); }

    void undo() const { window->findChild<QAction *>(QStringLiteral("UndoColorChange1"))->trigger(); }

    void clickGrab() const { QTest::mouseClick(grabButton(), Qt::LeftButton); }

    // Clicks until the portal has seen `count` requests; clicks while a pick is open are
    // ignored by the window, so reaching `count` means every earlier pick has finished.
    bool clickUntilRequests(int count)
    {
        return QTest::qWaitFor([&] {
            if (readPortal().count("parent ") >= count)
                return true;
            clickGrab();
            return false;
        });
    }

private Q_SLOTS:
    void cleanup()
    {
        window.reset();
        if (portal) {
            portal->kill();
            portal->waitForFinished();
        }
        portal.reset();
        portalOutput.clear();
    }

    void picksOneColourWithOneUndoPoint()
    {
        startPortal(QStringLiteral("2"), QStringLiteral("0.2,0.4,0.6"));
        openWindow();
        QVERIFY(grabButton()->isEnabled());
        QVERIFY(grabButton()->toolTip().contains(QStringLiteral("увеличение здесь недоступно")));
        const pigmora::TColor before = window->currentColor();

        clickGrab();
        QVERIFY(QTest::qWaitFor([&] { return window->currentColor() != before; }));
        QCOMPARE(window->currentColor(), pigmora::packColor(51, 102, 153));
        QVERIFY(readPortal().contains("parent x11:"));

        undo();
        QCOMPARE(window->currentColor(), before);
    }

    void cancelledPickChangesNothing()
    {
        startPortal(QStringLiteral("2"), QStringLiteral("cancel"));
        openWindow();
        window->findChild<QAbstractButton *>(QStringLiteral("btnInvert"))->click();
        const pigmora::TColor inverted = window->currentColor();

        QVERIFY(clickUntilRequests(2));
        QCOMPARE(window->currentColor(), inverted);
        undo(); // back past the invert: the cancelled picks left no undo point
        QVERIFY(window->currentColor() != inverted);
    }

    void unavailableWithoutAPortalThatPicks_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no portal") << QString() << QStringLiteral("портал рабочего стола не найден");
        QTest::newRow("portal before PickColor")
            << QStringLiteral("1") << QStringLiteral("портал рабочего стола не умеет выбирать цвет");
    }

    void unavailableWithoutAPortalThatPicks()
    {
        QFETCH(QString, version);
        QFETCH(QString, reason);
        if (!version.isEmpty())
            startPortal(version, QStringLiteral("0,0,0"));
        openWindow();
        QVERIFY(!grabButton()->isEnabled());
        QVERIFY2(grabButton()->toolTip().contains(reason), qPrintable(grabButton()->toolTip()));
    }
};

int main(int argc, char *argv[])
{
    qputenv("PIGMORA_SCREEN_BACKEND", "portal");
    PigmoraApplication application(argc, argv);
    TestPortalPick test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portalpick.moc"
