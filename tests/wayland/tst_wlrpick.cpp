#include "desktoplayout.h"
#include "desktoppattern.h"
#include "headlesssway.h"

#include "colour/codeformats.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Two outputs side by side, the second shorter.
const DesktopLayout Desktop{{{0, 0, 1280, 720}, {1280, 0, 640, 480}}, {1, 1}};

QByteArray codeLine(int formatIndex, QPoint pixel)
{
    const uint32_t rgb = desktopPatternRgb(pixel.x(), pixel.y());
    return QByteArray::fromStdString(pigmora::colorCodeText(
               formatIndex, pigmora::packColor(int(rgb >> 16), int((rgb >> 8) & 0xff), int(rgb & 0xff))))
        + '\n';
}

} // namespace

// `pigmora --pick` on a headless sway, run as a user runs it, with the compositor's own
// pointer and clicks. Headless sway draws the pointer into every capture, so a pick that
// prints the exact pixel also shows that its lens never covers what it samples.
class TestWlrPick : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HeadlessSway> sway;
    std::unique_ptr<QProcess> pick;

    void startPick(const QStringList &arguments, QPoint pointer)
    {
        const QRect around(pointer - QPoint(200, 100), QSize(400, 200));
        startPickOn(*sway, arguments, pointer, [this, around] {
            const QImage shown = sway->grab(around);
            int covered = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QPoint at = around.topLeft() + QPoint(x, y);
                    covered += Desktop.outputAt(at) >= 0
                        && (shown.pixel(x, y) & 0xffffffu) != desktopPatternRgb(at.x(), at.y());
                }
            return covered;
        });
    }

    // Starts the pick on `desktop` and waits until its lens is on the screen: once
    // `coveredPixels` counts enough pixels that no longer show the desktop alone. The
    // pointer is nudged so that the cover learns where it is.
    void startPickOn(HeadlessSway &desktop, const QStringList &arguments, QPoint pointer,
                     const std::function<int()> &coveredPixels)
    {
        QVERIFY(desktop.movePointer(pointer));
        pick = std::make_unique<QProcess>();
        QProcessEnvironment environment = desktop.clientEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.remove(QStringLiteral("PIGMORA_SCREEN_BACKEND"));
        pick->setProcessEnvironment(environment);
        pick->start(QStringLiteral(PIGMORA_PROGRAM), QStringList{QStringLiteral("--pick")} + arguments);
        QVERIFY(pick->waitForStarted());
        const bool lensShown = QTest::qWaitFor(
            [&] {
                desktop.movePointer(pointer - QPoint(1, 0));
                desktop.movePointer(pointer);
                return coveredPixels() > 5000;
            },
            20000);
        QVERIFY2(lensShown, pick->readAllStandardError().constData());
    }

    void finishPick(int status, const QByteArray &printed)
    {
        const bool finished = pick->waitForFinished(20000);
        const QByteArray errors = pick->readAllStandardError();
        QVERIFY2(finished, errors.constData());
        QCOMPARE(pick->exitStatus(), QProcess::NormalExit);
        QVERIFY2(pick->exitCode() == status, errors.constData());
        QCOMPARE(pick->readAllStandardOutput(), printed);
    }

private Q_SLOTS:
    void initTestCase()
    {
        sway = std::make_unique<HeadlessSway>(Desktop.outputs, Desktop.scales);
        QVERIFY2(sway->error().isEmpty(), qPrintable(sway->error()));
    }

    void cleanup()
    {
        if (pick && pick->state() != QProcess::NotRunning) {
            pick->kill();
            pick->waitForFinished();
        }
        pick.reset();
    }

    void cleanupTestCase() { sway.reset(); }

    void clickPrintsTheOutputsPixel_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("middle of the first output") << QPoint(640, 360);
        QTest::newRow("last pixel of the second output") << QPoint(1919, 479);
        QTest::newRow("right edge of the first output") << QPoint(1279, 300);
        QTest::newRow("above the bottom edge of the first output") << QPoint(640, 715);
    }

    void clickPrintsTheOutputsPixel()
    {
        QFETCH(QPoint, pixel);
        startPick({QStringLiteral("--format"), QStringLiteral("rgb")}, pixel);
        QVERIFY(sway->click());
        finishPick(0, codeLine(4, pixel));
    }

    void clickOnAPixelCornerAtScale1_5PrintsThatPixel_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("near the output's corner") << QPoint(10, 810);
        QTest::newRow("further in") << QPoint(132, 896);
        QTest::newRow("mid-output") << QPoint(254, 982);
    }

    // On an output at scale 1.5 a point on the corner of device pixels picks the pixel right
    // of and below it, where the compositor draws the pointer's hot spot, as grim reads it.
    void clickOnAPixelCornerAtScale1_5PrintsThatPixel()
    {
        QFETCH(QPoint, pointer);
        const QRect scaledOutput(0, 800, 640, 480);
        HeadlessSway scaled({SwayOutput{{0, 0, 640, 480}}, SwayOutput{scaledOutput, 1.5}});
        QVERIFY2(scaled.error().isEmpty(), qPrintable(scaled.error()));
        QVERIFY(scaled.movePointer({20, 20}));
        const QImage shown = scaled.grabOutput(QStringLiteral("HEADLESS-2"));
        QCOMPARE(shown.size(), QSize(960, 720));

        startPickOn(scaled, {QStringLiteral("--format"), QStringLiteral("rgb")}, pointer, [&] {
            const QImage now = scaled.grabOutput(QStringLiteral("HEADLESS-2"));
            int covered = 0;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    covered += now.pixel(x, y) != shown.pixel(x, y);
            return covered;
        });
        QVERIFY(scaled.click());
        const QPoint device = (pointer - scaledOutput.topLeft()) * 3 / 2;
        const QRgb rgb = shown.pixel(device);
        finishPick(
            0,
            QByteArray::fromStdString(pigmora::colorCodeText(4, pigmora::packColor(qRed(rgb), qGreen(rgb), qBlue(rgb))))
                + '\n');
    }

    // The press picks the pixel it happened on, though the hand moves on at once.
    void pressWhileMovingPicksThePressedPixel()
    {
        const QPoint pixel(500, 400);
        startPick({}, pixel);
        QVERIFY(sway->command(
            {QStringLiteral("seat - cursor press BTN_LEFT; seat - cursor release BTN_LEFT; seat - cursor move 30 0")}));
        finishPick(0, codeLine(0, pixel));
    }

    // --copy leaves the code on the clipboard once the command has returned.
    void copyOutlivesTheCommand()
    {
        startPick({QStringLiteral("--copy")}, QPoint(900, 100));
        QVERIFY(sway->click());
        const QByteArray code = codeLine(0, QPoint(900, 100));
        finishPick(0, code);

        QProcess paste;
        paste.setProcessEnvironment(sway->clientEnvironment());
        paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
        QVERIFY(paste.waitForFinished());
        QCOMPARE(paste.readAllStandardOutput() + '\n', code);
    }

    // A hotkey held down starts the command once per key repeat: while one pick runs, the
    // others end at once with status 1, and the first one picks undisturbed.
    void secondPickEndsAtOnce()
    {
        startPick({QStringLiteral("--format"), QStringLiteral("rgb")}, QPoint(640, 360));
        QProcess second;
        second.setProcessEnvironment(pick->processEnvironment());
        second.start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--pick")});
        QVERIFY2(second.waitForFinished(10000), "the second pick still runs");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(sway->click());
        finishPick(0, codeLine(4, QPoint(640, 360)));
    }

    void escapeOrRightButtonPicksNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("right button") << false;
    }

    void escapeOrRightButtonPicksNothing()
    {
        QFETCH(bool, escape);
        startPick({}, QPoint(300, 200));
        const QStringList cursor{QStringLiteral("seat"), QStringLiteral("-"), QStringLiteral("cursor")};
        if (escape)
            QVERIFY(sway->startKeyPress(QStringLiteral("Escape")));
        else
            QVERIFY(sway->command(cursor + QStringList{QStringLiteral("press"), QStringLiteral("button3")})
                    && sway->command(cursor + QStringList{QStringLiteral("release"), QStringLiteral("button3")}));
        finishPick(1, {});
    }
};

QTEST_GUILESS_MAIN(TestWlrPick)
#include "tst_wlrpick.moc"
