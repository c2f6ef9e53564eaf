#include "app/errorbox.h"
#include "app/fmColor.h"
#include "colour/tcolor.h"
#include "screen/portalpick.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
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

    // `stall` names what the portal leaves unanswered (see fakeportal.cpp), if anything.
    void startPortal(const QString &version, const QString &answer, const QString &stall = {})
    {
        portal = std::make_unique<QProcess>();
        QStringList arguments{version, answer};
        if (!stall.isEmpty())
            arguments << stall;
        portal->start(QStringLiteral(FAKE_PORTAL), arguments);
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
        // Each window starts as on a first run, whatever an earlier one stored.
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora")).clear();
        window = std::make_unique<TfrmColorPick>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QAbstractButton *grabButton() const { return window->findChild<QAbstractButton *>(QStringLiteral("btnGrab")); }

    void undo() const { window->findChild<QAction *>(QStringLiteral("UndoColorChange1"))->trigger(); }

    void clickGrab() const { QTest::mouseClick(grabButton(), Qt::LeftButton); }

    int requestsSeen() { return int(readPortal().count("parent ")); }

    // Clicks until the portal has seen `count` requests (a click while a pick is open
    // starts it afresh); the picks before the last have ended by then.
    bool clickUntilRequests(int count)
    {
        return QTest::qWaitFor([&] {
            if (requestsSeen() >= count)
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
        const pigmora::TColor before = window->currentColor();

        clickGrab();
        QVERIFY(QTest::qWaitFor([&] { return window->currentColor() != before; }));
        QCOMPARE(window->currentColor(), pigmora::packColor(51, 102, 153));
        QVERIFY(readPortal().contains("parent x11:"));
        QVERIFY(grabButton()->isEnabled());
        QVERIFY(grabButton()->toolTip().contains(QStringLiteral("увеличение здесь недоступно")));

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

    // Qt may hand the window the portal's answer before the call's reply; the button still
    // comes back once the pick has ended.
    void answerBeforeTheCallsReplyEndsTheAsking()
    {
        startPortal(QStringLiteral("2"), QStringLiteral("0.2,0.4,0.6"), QStringLiteral("overtake"));
        openWindow();
        clickGrab();
        QTRY_COMPARE(window->currentColor(), pigmora::packColor(51, 102, 153));
        QTRY_VERIFY(grabButton()->isEnabled());
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void unavailableWithoutAPortalThatPicks_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no portal") << QString() << QStringLiteral("портал рабочего стола не найден");
        QTest::newRow("portal before PickColor")
            << QStringLiteral("1") << QStringLiteral("портал рабочего стола не умеет выбирать цвет");
    }

    // The window learns it at the first press; the button then stays disabled.
    void unavailableWithoutAPortalThatPicks()
    {
        QFETCH(QString, version);
        QFETCH(QString, reason);
        if (!version.isEmpty())
            startPortal(version, QStringLiteral("0,0,0"));
        openWindow();
        clickGrab();
        QTRY_VERIFY2(grabButton()->toolTip().contains(reason), qPrintable(grabButton()->toolTip()));
        QVERIFY(!grabButton()->isEnabled());
    }

    // A portal that is slow to answer (one starting on its first use) is not asked before
    // the first press and holds nothing up: the window shows and works while the portal
    // sits on the version query, and the pick goes on once it answers.
    void slowPortalStallsNeitherTheWindowNorThePick()
    {
        startPortal(QStringLiteral("2"), QStringLiteral("0.2,0.4,0.6"), QStringLiteral("version"));
        openWindow();
        QVERIFY(grabButton()->isEnabled());
        QVERIFY(!readPortal().contains("version"));
        const pigmora::TColor before = window->currentColor();

        clickGrab();
        QTRY_VERIFY(readPortal().contains("version"));
        // The portal holds the query unanswered, and the window goes on working.
        window->findChild<QAbstractButton *>(QStringLiteral("btnInvert"))->click();
        QVERIFY(window->currentColor() != before);
        // Asked once: the button waits for the answer.
        QVERIFY(!grabButton()->isEnabled());

        portal->write("answer\n");
        QTRY_COMPARE(window->currentColor(), pigmora::packColor(51, 102, 153));
        QTRY_COMPARE(requestsSeen(), 1);
        QVERIFY(grabButton()->isEnabled());
        QVERIFY(grabButton()->toolTip().contains(QStringLiteral("увеличение здесь недоступно")));
    }

    void pickNeverAnsweredLeavesTheButtonWorking_data()
    {
        QTest::addColumn<QString>("stall");
        QTest::addColumn<bool>("callAnswered");
        QTest::newRow("PickColor never answered") << QStringLiteral("call") << false;
        QTest::newRow("Response never sent") << QStringLiteral("response") << true;
    }

    // A press while the desktop's picker has not answered closes that request and asks
    // again.
    void pickNeverAnsweredLeavesTheButtonWorking()
    {
        QFETCH(QString, stall);
        QFETCH(bool, callAnswered);
        startPortal(QStringLiteral("2"), QStringLiteral("0.2,0.4,0.6"), stall);
        openWindow();
        clickGrab();
        QTRY_COMPARE(requestsSeen(), 1);
        // Once the call is answered, or has timed out.
        QTRY_VERIFY_WITH_TIMEOUT(grabButton()->isEnabled(), 10000);

        clickGrab();
        QTRY_COMPARE(requestsSeen(), 2);
        if (callAnswered)
            QTRY_VERIFY(readPortal().contains("close /org/freedesktop/portal/desktop/request/"));
        QTRY_VERIFY_WITH_TIMEOUT(grabButton()->isEnabled(), 10000);
    }

    void pressShowsTheWindowBusyUntilThePortalAnswers_data()
    {
        QTest::addColumn<QString>("stall");
        QTest::addColumn<bool>("timesOut");
        QTest::newRow("slow version query") << QStringLiteral("version") << false;
        QTest::newRow("PickColor call never answered") << QStringLiteral("call") << true;
    }

    // From the press until the portal answers, the pointer over the window is busy and the
    // grab button cannot ask again; a timeout gives the button back and says so.
    void pressShowsTheWindowBusyUntilThePortalAnswers()
    {
        QFETCH(QString, stall);
        QFETCH(bool, timesOut);
        startPortal(QStringLiteral("2"), QStringLiteral("0.2,0.4,0.6"), stall);
        openWindow();
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);

        clickGrab();
        QTRY_VERIFY_WITH_TIMEOUT(window->cursor().shape() == Qt::BusyCursor, 100);
        QVERIFY(!grabButton()->isEnabled());
        QVERIFY(!QGuiApplication::overrideCursor());

        if (timesOut) {
            QTRY_VERIFY_WITH_TIMEOUT(grabButton()->isEnabled(), 10000);
            QVERIFY2(grabButton()->toolTip().contains(QStringLiteral("не ответил вовремя")),
                     qPrintable(grabButton()->toolTip()));
        } else {
            // Only a query that has reached the portal is held, and answered.
            QTRY_VERIFY(readPortal().contains("version"));
            portal->write("answer\n");
            QTRY_COMPARE(window->currentColor(), pigmora::packColor(51, 102, 153));
            QVERIFY(grabButton()->isEnabled());
        }
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void stalledPortalTimesOutAndIsAskedAgain_data()
    {
        QTest::addColumn<QString>("stall");
        QTest::addColumn<QByteArray>("question");
        QTest::newRow("version query") << QStringLiteral("version") << QByteArray("version");
        QTest::newRow("PickColor call") << QStringLiteral("call") << QByteArray("parent ");
    }

    // A portal that does not answer in time ends the pick with nothing, decides nothing
    // (a later answer may still come) and is asked again at the next pick.
    void stalledPortalTimesOutAndIsAskedAgain()
    {
        QFETCH(QString, stall);
        QFETCH(QByteArray, question);
        startPortal(QStringLiteral("2"), QStringLiteral("0.2,0.4,0.6"), stall);
        PortalScreenAccess screen(PortalTimeouts{200, 200});
        int ended = 0;
        const auto pick = [&] {
            screen.desktopPicker()->pickColor(nullptr, [&](std::optional<QColor> picked) {
                QVERIFY(!picked);
                ++ended;
            });
        };

        pick();
        QTRY_COMPARE(ended, 1);
        QCOMPARE(readPortal().count(question), 1);
        QVERIFY(screen.desktopPicker());

        pick();
        QTRY_COMPARE(readPortal().count(question), 2);
        QTRY_COMPARE(ended, 2);
        QVERIFY(screen.desktopPicker());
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
