#include "fakecastmonitor.h"

#include "app/errorbox.h"
#include "app/fmColor.h"
#include "colour/tcolor.h"
#include "views/eyedropper.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <memory>
#include <sys/stat.h>

namespace {

// What the fake portal's PickColor answers: (0.2, 0.4, 0.6).
constexpr QRgb desktopPickerColour = qRgb(51, 102, 153);

const QString noZoom = QStringLiteral("увеличение здесь недоступно");

QString tokenPath()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/pigmora/screencast-token");
}

QByteArray storedToken()
{
    QFile file(tokenPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace

// The grab button where the desktop shares the screen only through the ScreenCast portal
// (GNOME, KDE): while held it samples the portal's PipeWire stream, with the pointer from
// the stream's cursor metadata. Against a fake portal (fakescreencast) on a private session
// bus and a private PipeWire daemon (with-xvfb.sh --session-bus, with-pipewire.sh).
class TestPortalCast : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QProcess> portal;
    std::unique_ptr<TfrmColorPick> window;
    QByteArray portalOutput;
    // Where the fake's pointer is, in its frame.
    QPoint pointer = fakecast::firstPointer;

    void startPortal(const QStringList &arguments = {})
    {
        portal = std::make_unique<QProcess>();
        portal->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal->start(QStringLiteral(FAKE_SCREEN_CAST), arguments);
        QVERIFY(portal->waitForStarted());
        QVERIFY2(QTest::qWaitFor([this] { return said("ready"); }), portalOutput.constData());
    }

    QList<QByteArray> portalLines()
    {
        if (portal)
            portalOutput += portal->readAllStandardOutput();
        return portalOutput.split('\n');
    }

    bool said(const QByteArray &line) { return portalLines().contains(line); }

    int timesSaid(const QByteArray &start)
    {
        const QList<QByteArray> lines = portalLines();
        return int(std::count_if(lines.begin(), lines.end(), [&](const QByteArray &l) { return l.startsWith(start); }));
    }

    // The last line that starts with `start`, less the start.
    QByteArray lastSaid(const QByteArray &start)
    {
        const QList<QByteArray> lines = portalLines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->startsWith(start))
                return line->mid(start.size());
        }
        return {};
    }

    void tell(const QByteArray &command) { portal->write(command + '\n'); }

    void movePointer(QPoint pixel)
    {
        pointer = pixel;
        tell("cursor " + QByteArray::number(pixel.x()) + ' ' + QByteArray::number(pixel.y()));
    }

    int newestFrame() { return lastSaid("frame ").toInt(); }

    void openWindow()
    {
        // Each window starts as on a first run, whatever an earlier one stored.
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora")).clear();
        window = std::make_unique<TfrmColorPick>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QAbstractButton *grabButton() const { return window->findChild<QAbstractButton *>(QStringLiteral("btnGrab")); }
    Eyedropper *sampler() const { return window->findChild<Eyedropper *>(); }
    QString label(const char *name) const { return window->findChild<QLabel *>(QLatin1String(name))->text(); }
    void press() const { QTest::mousePress(grabButton(), Qt::LeftButton); }
    void release() const { QTest::mouseRelease(grabButton(), Qt::LeftButton); }

    QRgb colour() const
    {
        const pigmora::TColor c = window->currentColor();
        return qRgb(pigmora::redOf(c), pigmora::greenOf(c), pigmora::blueOf(c));
    }

    // The window shows pixel `pixel` of frame `frame`: as its colour, and at its place on the
    // desktop in the coordinate readout.
    bool shows(QPoint pixel, int frame) const
    {
        const QPoint onDesktop = fakecast::position + pixel;
        return colour() == fakecast::pixel(pixel.x(), pixel.y(), frame)
            && label("lblXPos") == QString::number(onDesktop.x()) && label("lblYPos") == QString::number(onDesktop.y());
    }

    // The same for the scaled monitor: its readout is in the desktop's logical units.
    bool showsScaled(QPoint pixel, int frame) const
    {
        const QPoint onDesktop =
            fakecast::scaledPosition + QPoint(pixel.x() / fakecast::scaledScale, pixel.y() / fakecast::scaledScale);
        return colour() == fakecast::scaledPixel(pixel.x(), pixel.y(), frame)
            && label("lblXPos") == QString::number(onDesktop.x()) && label("lblYPos") == QString::number(onDesktop.y());
    }

    // Presses the grab button and waits until the window shows the pointer's pixel in the
    // first frame of this press's cast.
    // The fake's frame sent as the stream starts is now and then lost (about one press in
    // ninety with a large monitor); another follows until one arrives.
    bool pressUntilLive()
    {
        const int framesBefore = newestFrame();
        press();
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        return QTest::qWaitFor([&] {
            if (newestFrame() > framesBefore && shows(pointer, newestFrame()))
                return true;
            if (sinceFrame.elapsed() > 500) {
                tell("frame");
                sinceFrame.restart();
            }
            return false;
        });
    }

private Q_SLOTS:
    void init() { QFile::remove(tokenPath()); }

    // The portal ended cleanly once its input ended (its sanitizers content), refused no call
    // of the program's, and (where it looks for a free buffer) dropped no update for want of one.
    void cleanup()
    {
        window.reset();
        if (!portal)
            return;
        portal->closeWriteChannel();
        const bool ended = portal->waitForFinished(5000);
        if (!ended)
            portal->kill();
        portal->waitForFinished();
        const bool clean = ended && portal->exitStatus() == QProcess::NormalExit && portal->exitCode() == 0;
        const QList<QByteArray> lines = portalLines();
        const bool dropsWhenBusy = portal->arguments().contains(QStringLiteral("--drop-when-busy"));
        portal.reset();
        portalOutput.clear();
        pointer = fakecast::firstPointer;
        QVERIFY(clean);
        for (const QByteArray &line : lines) {
            QVERIFY2(!line.startsWith("error"), line.constData());
            QVERIFY2(dropsWhenBusy || !line.startsWith("dropped"), line.constData());
        }
    }

    void samplesTheCastWhileHeldAndPicksAtRelease_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("buffers the desktop allocates as memfds") << QStringList();
        QTest::newRow("buffers PipeWire allocates") << QStringList{QStringLiteral("--pipewire-memory")};
        QTest::newRow("RGBA with padded rows, past an offset") << QStringList{QStringLiteral("--padded-rgba")};
    }

    // The colour and the readout follow the pointer of the cursor metadata in the newest frame
    // with pixels; buffers with only the pointer, marked corrupted, or (padded frames) reaching
    // past their end, move the pointer only. Once the pointer is on no monitor the cast shows,
    // a new frame changes nothing. The release picks, keeps the token and closes the session.
    void samplesTheCastWhileHeldAndPicksAtRelease()
    {
        QFETCH(QStringList, arguments);
        startPortal(arguments);
        openWindow();
        const QRgb before = colour();

        QVERIFY(pressUntilLive());
        QVERIFY(said("select types=1 multiple=true cursor_mode=4 persist_mode=2 restore_token=none"));
        QVERIFY(sampler()->isSampling());
        // Corners and a column past 255, whose pixels differ from those 256 to their left.
        for (const QPoint pixel : {QPoint(0, 0), QPoint(319, 199), QPoint(257, 3), QPoint(1, 2)}) {
            movePointer(pixel);
            QTRY_VERIFY(shows(pixel, 1));
        }
        // Ticks that read what is shown already repaint nothing: on a real desktop each
        // repaint is a frame the compositor renders and casts.
        QSignalSpy repaints(sampler(), &Eyedropper::sampled);
        QTest::qWait(300);
        QCOMPARE(repaints.count(), 0);
        tell("frame");
        QTRY_VERIFY(shows(QPoint(1, 2), 2));
        tell("corrupt");
        QTRY_VERIFY(said("corrupted"));
        if (arguments.contains(QStringLiteral("--padded-rgba"))) {
            tell("overrun");
            QTRY_VERIFY(said("overrun frame 3"));
        }
        movePointer(QPoint(300, 150));
        QTRY_VERIFY(shows(QPoint(300, 150), 2));
        tell("away");
        tell("frame");
        QTRY_VERIFY(said("pointer gone") && lastSaid("frame ").toInt() > 2);
        QTest::qWait(300);
        QVERIFY(shows(QPoint(300, 150), 2));
        QVERIFY(!said("close"));

        release();
        QTRY_VERIFY(said("close"));
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), fakecast::pixel(300, 150, 2));
        QCOMPARE(storedToken(), QByteArray("token-1"));
        struct stat token = {};
        QCOMPARE(stat(QFile::encodeName(tokenPath()).constData(), &token), 0);
        QCOMPARE(token.st_mode & 0777, 0600u);
        // One undo point for the whole hold.
        window->findChild<QAction *>(QStringLiteral("UndoColorChange1"))->trigger();
        QCOMPARE(colour(), before);
    }

    // A token is good for one restore: each press passes the newest, which replaces it.
    void eachPressPassesTheNewestToken()
    {
        QDir().mkpath(QFileInfo(tokenPath()).path());
        QFile earlier(tokenPath());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("from-an-earlier-run");
        earlier.close();
        startPortal();
        openWindow();

        QByteArray passed = "from-an-earlier-run";
        for (int press = 1; press <= 3; ++press) {
            QVERIFY(pressUntilLive());
            QVERIFY(said("select types=1 multiple=true cursor_mode=4 persist_mode=2 restore_token=" + passed));
            release();
            QTRY_VERIFY(!sampler()->isSampling());
            passed = "token-" + QByteArray::number(press);
            QTRY_COMPARE(storedToken(), passed);
        }
        QTRY_COMPARE(timesSaid("close"), 3);
        QCOMPARE(timesSaid("create"), 3);
    }

    // A release before the cast's first frame waits for it and picks the pixel under the
    // pointer the cast reported meanwhile.
    void releaseBeforeTheFirstFrameWaitsForIt()
    {
        startPortal({QStringLiteral("--hold-first-frame")});
        openWindow();
        press();
        QTRY_VERIFY(said("streaming"));
        movePointer(QPoint(60, 70));
        QTRY_VERIFY(said("pointer 60 70"));
        release();
        QTest::qWait(100);
        QVERIFY(sampler()->isSampling());

        tell("frame");
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), fakecast::pixel(60, 70, 1));
        QTRY_VERIFY(said("close"));
    }

    // A release while the sharing dialog is open ends the hold with nothing picked; the grant
    // that comes later is kept for the next press, and its session closed.
    void releaseWhileTheDialogIsOpenKeepsTheLaterGrant()
    {
        startPortal({QStringLiteral("--hold-start")});
        openWindow();
        const QRgb before = colour();
        press();
        QTRY_COMPARE(timesSaid("start parent="), 1);
        release();
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), before);
        QVERIFY(!said("close"));

        tell("answer");
        QTRY_VERIFY(said("close"));
        QCOMPARE(storedToken(), QByteArray("token-1"));
    }

    // A press while the dialog of an earlier press is still open asks nothing new: it samples
    // once the user has answered that dialog.
    void pressWhileTheDialogIsOpenSamplesOnceAnswered()
    {
        startPortal({QStringLiteral("--hold-start")});
        openWindow();
        press();
        QTRY_COMPARE(timesSaid("start parent="), 1);
        release();
        QTRY_VERIFY(!sampler()->isSampling());

        const int framesBefore = newestFrame();
        press();
        tell("answer");
        QTRY_VERIFY(newestFrame() > framesBefore && shows(pointer, newestFrame()));
        QCOMPARE(timesSaid("create"), 1);
        release();
        QTRY_VERIFY(said("close"));
        QCOMPARE(storedToken(), QByteArray("token-1"));
    }

    void cancellingEndsTheCast_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("window hidden") << QStringLiteral("hide");
        QTest::newRow("window closed for good") << QStringLiteral("destroy");
    }

    // Cancelling gives the colour from before the press back and ends the cast, whose session
    // does not outlive the window; after Escape the next press samples live again.
    void cancellingEndsTheCast()
    {
        QFETCH(QString, how);
        startPortal();
        openWindow();
        const QRgb before = colour();
        QVERIFY(pressUntilLive());
        movePointer(QPoint(200, 100));
        QTRY_VERIFY(shows(QPoint(200, 100), 1));

        if (how == QLatin1String("destroy")) {
            window.reset();
            QTRY_VERIFY(said("close"));
            return;
        }
        if (how == QLatin1String("hide"))
            window->hide();
        else
            QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(said("close"));
        QVERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), before);
        if (how == QLatin1String("hide"))
            return;
        release();
        QCOMPARE(colour(), before);

        QVERIFY(pressUntilLive());
        QCOMPARE(timesSaid("create"), 2);
        release();
        QTRY_COMPARE(timesSaid("close"), 2);
    }

    void fallsBackToTheDesktopPicker_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The first press samples the cast; otherwise it ends with nothing or (when the
        // portal cannot cast with the pointer at all) opens the desktop's picker at once.
        QTest::addColumn<bool>("firstPressSamples");
        QTest::addColumn<bool>("firstPressPicksOnce");
        QTest::addColumn<QString>("reason");
        const QString noCastWithPointer = QStringLiteral("портал рабочего стола не даёт показа экрана с указателем");
        QTest::newRow("ScreenCast version 3") << QStringList{QStringLiteral("--portal-version"), QStringLiteral("3")}
                                              << false << true << noCastWithPointer;
        QTest::newRow("no metadata cursor mode")
            << QStringList{QStringLiteral("--cursor-modes"), QStringLiteral("3")} << false << true << noCastWithPointer;
        QTest::newRow("sharing declined")
            << QStringList{QStringLiteral("--decline")} << false << false << QStringLiteral("показ экрана отклонён");
        QTest::newRow("grant not remembered") << QStringList{QStringLiteral("--no-restore-token")} << true << false
                                              << QStringLiteral("не запоминает разрешение");
        QTest::newRow("no cursor metadata") << QStringList{QStringLiteral("--no-cursor-meta")} << false << false
                                            << QStringLiteral("не сообщает положение указателя");
    }

    // Where live sampling cannot go on, the button picks one colour with the desktop's own
    // picker from then on, and its tooltip says why.
    void fallsBackToTheDesktopPicker()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, firstPressSamples);
        QFETCH(bool, firstPressPicksOnce);
        QFETCH(QString, reason);
        startPortal(arguments);
        openWindow();
        const QRgb before = colour();

        if (firstPressSamples) {
            QVERIFY(pressUntilLive());
            release();
            QTRY_VERIFY(!sampler()->isSampling());
            QCOMPARE(colour(), fakecast::pixel(fakecast::firstPointer.x(), fakecast::firstPointer.y(), 1));
        } else if (firstPressPicksOnce) {
            press();
            QTRY_VERIFY(said("pickcolor"));
            release();
            QTRY_COMPARE(colour(), desktopPickerColour);
            QCOMPARE(timesSaid("create"), 0);
        } else {
            press();
            QTRY_VERIFY(!sampler()->isSampling());
            release();
            QCOMPARE(colour(), before);
            QCOMPARE(timesSaid("pickcolor"), 0);
        }
        QCOMPARE(timesSaid("create"), firstPressPicksOnce ? 0 : 1);
        QTRY_COMPARE(timesSaid("close"), timesSaid("create"));
        QTRY_VERIFY2(grabButton()->toolTip().contains(reason), qPrintable(grabButton()->toolTip()));
        QVERIFY2(grabButton()->toolTip().endsWith(noZoom), qPrintable(grabButton()->toolTip()));

        // The next press asks for no cast: it opens the desktop's picker.
        const int picks = timesSaid("pickcolor");
        press();
        release();
        QTRY_COMPARE(timesSaid("pickcolor"), picks + 1);
        QTRY_COMPARE(colour(), desktopPickerColour);
        QCOMPARE(timesSaid("create"), firstPressPicksOnce ? 0 : 1);
    }

    // mutter gives up on an update when the next buffer in its queue is one the program still
    // holds: the program must hold none for long, or the pointer's moves are lost.
    void everyPointerMoveReachesTheWindow()
    {
        startPortal({QStringLiteral("--drop-when-busy")});
        openWindow();
        QVERIFY(pressUntilLive());
        for (int step = 1; step <= 8; ++step) {
            const QPoint pixel(20 * step, 10 * step);
            const QByteArray where = QByteArray::number(pixel.x()) + ' ' + QByteArray::number(pixel.y());
            movePointer(pixel);
            QTRY_VERIFY(said("pointer " + where) || said("dropped pointer " + where));
            if (said("pointer " + where))
                QTRY_VERIFY(shows(pixel, 1));
        }
        release();
        QTRY_VERIFY(said("close"));
        QCOMPARE(timesSaid("dropped"), 0);
    }

    // Updates the desktop sends in quick succession, each in a buffer of its own, all reach
    // the program: the newest shows.
    void movesSentTogetherShowTheLast()
    {
        startPortal();
        openWindow();
        QVERIFY(pressUntilLive());
        for (int row = 1; row <= 40; ++row) {
            const QByteArray y = QByteArray::number(row);
            tell("cursor 5 " + y + "\ncursor 7 " + y);
            pointer = QPoint(7, row);
            QTRY_VERIFY2(shows(pointer, 1), y.constData());
        }
        release();
        QTRY_VERIFY(said("close"));
    }

    // A monitor at scale 2 left of one at scale 1: counted from its place, its device pixels
    // cover the other's left part. Each place reads its own monitor, at the shared edge too,
    // and the release picks there.
    void eachMonitorIsReadOnItsOwnPixels()
    {
        startPortal({QStringLiteral("--scaled-monitor")});
        openWindow();
        QVERIFY(pressUntilLive());
        struct Place
        {
            bool scaled;
            QPoint pixel;
        };
        const Place places[] = {
            {false, {0, 10}},   {false, {1, 10}}, {true, {159, 10}},   {true, {158, 199}},
            {false, {70, 150}}, {true, {0, 0}},   {false, {319, 199}}, {true, {101, 77}},
        };
        for (const Place &place : places) {
            const QByteArray where = QByteArray::number(place.pixel.x()) + ' ' + QByteArray::number(place.pixel.y());
            if (place.scaled) {
                tell("scaled-cursor " + where);
                QTRY_VERIFY2(showsScaled(place.pixel, lastSaid("scaled frame ").toInt()), where.constData());
            } else {
                movePointer(place.pixel);
                QTRY_VERIFY2(shows(place.pixel, newestFrame()), where.constData());
            }
        }
        release();
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), fakecast::scaledPixel(101, 77, lastSaid("scaled frame ").toInt()));
    }

    // A monitor's stream that the desktop ends before it ever streams (a monitor gone as the
    // cast starts) is no end of the cast: the other monitor is sampled on, and the release
    // picks there.
    void streamEndedBeforeItStreamsLeavesTheCastGoing()
    {
        startPortal({QStringLiteral("--scaled-monitor"), QStringLiteral("--scaled-stream-ends")});
        openWindow();
        QVERIFY(pressUntilLive());
        QTRY_VERIFY(said("scaled ended a stream"));
        movePointer(QPoint(70, 150));
        QTRY_VERIFY(shows(QPoint(70, 150), newestFrame()));
        QVERIFY(sampler()->isSampling());
        release();
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), fakecast::pixel(70, 150, newestFrame()));
        QTRY_VERIFY(said("close"));
    }

    // A token file that holds no token counts as none: the user is asked again, and the
    // press samples.
    void garbageTokenAsksAgain()
    {
        QDir().mkpath(QFileInfo(tokenPath()).path());
        QFile garbage(tokenPath());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray("\x01\xff\xfe garbage \n\x7f", 14));
        garbage.close();
        startPortal();
        openWindow();
        QVERIFY(pressUntilLive());
        QVERIFY(said("select types=1 multiple=true cursor_mode=4 persist_mode=2 restore_token=none"));
        release();
        QTRY_COMPARE(storedToken(), QByteArray("token-1"));
    }

    // A portal that goes away while its dialog is open (a crash, a restart) leaves the
    // eyedropper usable: the hold ends saying why, and the next press asks the new portal.
    void portalGoneWhileAskingLeavesTheNextPressWorking()
    {
        startPortal({QStringLiteral("--hold-start")});
        openWindow();
        const QRgb before = colour();
        press();
        QTRY_COMPARE(timesSaid("start parent="), 1);
        portal->kill();
        portal->waitForFinished();
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), before);
        QTRY_VERIFY2(QToolTip::text().contains(QStringLiteral("портал рабочего стола перезапустился")),
                     qPrintable(QToolTip::text()));
        release();

        portal.reset();
        portalOutput.clear();
        startPortal();
        QVERIFY(pressUntilLive());
        release();
        QTRY_VERIFY(said("close"));
    }

    // A cast whose PipeWire connection is dead ends the hold saying so and gives the colour
    // back; the consent stays, and the next press casts without asking.
    void deadPipeWireKeepsTheConsent()
    {
        startPortal({QStringLiteral("--first-remote-dead")});
        openWindow();
        const QRgb before = colour();
        press();
        QTRY_VERIFY(said("dead remote"));
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), before);
        QTRY_VERIFY2(QToolTip::text().contains(QStringLiteral("PipeWire")), qPrintable(QToolTip::text()));
        release();
        QTRY_COMPARE(storedToken(), QByteArray("token-1"));

        QVERIFY(pressUntilLive());
        QVERIFY(said("select types=1 multiple=true cursor_mode=4 persist_mode=2 restore_token=token-1"));
        release();
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(colour(), fakecast::pixel(fakecast::firstPointer.x(), fakecast::firstPointer.y(), newestFrame()));
    }

    // On X11 the sharing dialog is placed over the window, as the desktop's picker is.
    void sharingDialogBelongsToTheWindow()
    {
        startPortal();
        openWindow();
        QVERIFY(pressUntilLive());
        release();
        QTRY_VERIFY(said("close"));
        QCOMPARE(lastSaid("start parent=").left(4), QByteArray("x11:"));
    }
};

int main(int argc, char *argv[])
{
    qputenv("PIGMORA_SCREEN_BACKEND", "screencast");
    // The restore token is kept in this run's own folder.
    QTemporaryDir state;
    if (!state.isValid())
        return 1;
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    PigmoraApplication application(argc, argv);
    TestPortalCast test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portalcast.moc"
