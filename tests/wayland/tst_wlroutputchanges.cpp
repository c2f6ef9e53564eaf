#include "desktoppattern.h"
#include "eyedropperwindow.h"
#include "headlesssway.h"
#include "processcputime.h"

#include "app/errorbox.h"
#include "app/fmColor.h"
#include "colour/tcolor.h"
#include "views/eyedropper.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QList<QRect> Outputs{{0, 0, 1280, 720}, {1280, 0, 640, 480}};

// What the desktop shows at a logical position when its outputs lie at `layout` (all at
// scale 1): the picture, or black outside them.
QRgb desktopPixel(QPoint position, const QList<QRect> &layout)
{
    for (const QRect &output : layout) {
        if (output.contains(position))
            return 0xff000000u | desktopPatternRgb(position.x(), position.y());
    }
    return qRgb(0, 0, 0);
}

// How far from the pointer its marks may reach: half the magnifier's area at the default
// zoom, the widest gap a moving pointer's marks keep, and the two rings.
constexpr int MarksReach = 100;

QRgb rgbOf(pigmora::TColor color)
{
    return qRgb(pigmora::redOf(color), pigmora::greenOf(color), pigmora::blueOf(color));
}

} // namespace

// The live eyedropper on a headless sway whose outputs come, move and go while it samples,
// and whose connection breaks. The window runs offscreen, so each test has a compositor of
// its own that it may change or stop.
class TestWlrOutputChanges : public QObject, private EyedropperWindow
{
    Q_OBJECT

private:
    // Moves the pointer and waits until the eyedropper reads the desktop's pixel there.
    bool samplesAt(QPoint position, const QList<QRect> &layout)
    {
        if (!m_sway->movePointer(position))
            return false;
        return QTest::qWaitFor([&] {
            tick();
            return readsAt(position) && rgbOf(window().currentColor()) == desktopPixel(position, layout);
        });
    }

    // Where the desktop that the compositor shows differs from its picture far from the
    // pointer, described; empty when nowhere. The overlay is transparent, so only the
    // pointer's marks may differ, near the pointer.
    QString marksAfar(QPoint pointer, const QList<QRect> &layout)
    {
        QRect desktop;
        for (const QRect &output : layout)
            desktop |= output;
        const QImage shown = m_sway->grab(desktop);
        if (shown.size() != desktop.size())
            return QStringLiteral("no grab");
        const QRect nearPointer(pointer - QPoint(MarksReach, MarksReach), QSize(2 * MarksReach, 2 * MarksReach));
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QPoint position = desktop.topLeft() + QPoint(x, y);
                if (!nearPointer.contains(position) && shown.pixel(x, y) != desktopPixel(position, layout))
                    return QStringLiteral("the desktop differs at %1,%2").arg(position.x()).arg(position.y());
            }
        }
        return {};
    }

    bool startSampling(QPoint position)
    {
        clickGrab();
        return sampler()->isSampling() && samplesAt(position, Outputs);
    }

private Q_SLOTS:
    void init()
    {
        m_sway = std::make_unique<HeadlessSway>(Outputs);
        QVERIFY2(m_sway->error().isEmpty(), qPrintable(m_sway->error()));
        m_sway->exportEnvironment();
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora")).clear();
        open();
    }

    void cleanup()
    {
        close();
        m_sway.reset();
    }

    // Outputs announced while no event is read arrive in the middle of the next capture,
    // which walks the list of outputs; several, so the list must grow. Each new output is
    // covered at once: the pointer over it is hidden, read where it is, and its click picks.
    void addedOutputsAreSampledAndPick()
    {
        QVERIFY(startSampling({300, 200}));
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_sway->command({QStringLiteral("create_output")}));
        tick();
        QVERIFY(sampler()->isSampling());

        const QRect added(0, 720, 400, 300);
        QVERIFY(m_sway->command({QStringLiteral("output"), QStringLiteral("HEADLESS-3"), QStringLiteral("resolution"),
                                 QStringLiteral("400x300"), QStringLiteral("position"), QStringLiteral("0"),
                                 QStringLiteral("720")}));
        const QPoint onAdded(100, 850);
        QVERIFY(samplesAt(onAdded, Outputs + QList<QRect>{added}));
        QVERIFY(m_sway->click());
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(rgbOf(window().currentColor()), desktopPixel(onAdded, {added}));
    }

    // A moved output is read where it now lies, and the readout names that place.
    void movedOutputIsReadWhereItLies()
    {
        QVERIFY(startSampling({1500, 100}));
        QVERIFY(m_sway->command({QStringLiteral("output"), QStringLiteral("HEADLESS-2"), QStringLiteral("position"),
                                 QStringLiteral("0"), QStringLiteral("720")}));
        const QList<QRect> layout{Outputs[0], {0, 720, 640, 480}};
        QVERIFY(samplesAt({100, 850}, layout));
        QVERIFY(samplesAt({639, 1199}, layout));
        QVERIFY(m_sway->click());
        QTRY_VERIFY(!sampler()->isSampling());
    }

    // The pointer goes onto a moved output in steps of hundreds of pixels: the ticks that read
    // it show its marks around what they read, not as far out as the steps were long, which
    // drew and sent a picture of the desktop's size at each such tick while the colour stayed.
    // Ticks come from the test alone, so the grab sees the marks of the last one.
    void pointerJumpOntoMovedOutputKeepsMarksNear()
    {
        QVERIFY(startSampling({1500, 100}));
        find<QTimer>("abfColorPicker1")->stop();
        QVERIFY(m_sway->command({QStringLiteral("output"), QStringLiteral("HEADLESS-2"), QStringLiteral("position"),
                                 QStringLiteral("0"), QStringLiteral("720")}));
        const QList<QRect> layout{Outputs[0], {0, 720, 640, 480}};
        QVERIFY(samplesAt({700, 600}, layout));
        const QPoint onMoved(320, 960);
        QVERIFY(samplesAt(onMoved, layout));
        const QString afar = marksAfar(onMoved, layout);
        QVERIFY2(afar.isEmpty(), qPrintable(afar));
        QVERIFY(m_sway->click());
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(rgbOf(window().currentColor()), desktopPixel(onMoved, layout));
    }

    // Sampling goes on over the outputs that are left.
    void removedOutputEndsNothing()
    {
        QVERIFY(startSampling({1500, 100}));
        QVERIFY(m_sway->command({QStringLiteral("output"), QStringLiteral("HEADLESS-2"), QStringLiteral("disable")}));
        QVERIFY(samplesAt({700, 400}, {Outputs[0]}));
        QTest::qWait(100);
        QVERIFY(sampler()->isSampling());
        QVERIFY(m_sway->click());
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(rgbOf(window().currentColor()), desktopPixel({700, 400}, Outputs));
    }

    // The cover has the keyboard: the zoom shortcuts work through it.
    void zoomShortcutsWorkWhileSampling()
    {
        auto *zoom = find<QComboBox>("cbxZoom");
        QCOMPARE(zoom->currentIndex(), 4);
        QVERIFY(startSampling({640, 360}));
        QVERIFY(m_sway->startKeyPress(QStringLiteral("F3"), {QStringLiteral("shift")}));
        QTRY_COMPARE(zoom->currentIndex(), 2);
        QVERIFY(sampler()->isSampling());
        QVERIFY(m_sway->startKeyPress(QStringLiteral("Escape")));
        QTRY_VERIFY(!sampler()->isSampling());
    }

    // When the compositor goes, sampling ends as cancelled without spinning, and the window
    // keeps working: a later grab ends at once for want of a compositor.
    void lostConnectionEndsSampling()
    {
        const pigmora::TColor before = window().currentColor();
        QVERIFY(startSampling({900, 300}));
        QVERIFY(window().currentColor() != before);
        m_sway.reset();
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(window().currentColor(), before);

        const double cpuBefore = processCpuSeconds();
        QTest::qWait(500);
        QVERIFY2(processCpuSeconds() - cpuBefore < 0.25, "the event loop spins on the dead connection");

        clickGrab();
        QTRY_VERIFY(!sampler()->isSampling());
        QCOMPARE(window().currentColor(), before);
    }

private:
    std::unique_ptr<HeadlessSway> m_sway;
};

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PIGMORA_SCREEN_BACKEND", "wlroots");
    PigmoraApplication application(argc, argv);
    TestWlrOutputChanges test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wlroutputchanges.moc"
