#include "finishedprocess.h"
#include "headlesssway.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#ifndef KEEP_CLIPBOARD
#error "KEEP_CLIPBOARD must name the program that keeps its argument on the clipboard"
#endif

namespace {

const QString Code = QStringLiteral("#12AB34");

} // namespace

// The code a one-shot pick puts on the clipboard of a wlroots desktop stays there after the
// program has ended, served by wl-copy in the background; read back with wl-paste.
class TestWlClipboardKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_sway = std::make_unique<HeadlessSway>(QList<QRect>{{0, 0, 640, 480}});
        QVERIFY2(m_sway->error().isEmpty(), qPrintable(m_sway->error()));
    }

    void cleanupTestCase() { m_sway.reset(); }

    void textReadsBackAfterTheProgramEnded_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("Qt's Wayland platform") << "wayland";
        QTest::newRow("another platform in a Wayland session") << "offscreen";
    }

    void textReadsBackAfterTheProgramEnded()
    {
        QFETCH(QString, platform);
        QProcessEnvironment environment = m_sway->clientEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        // An X display of the session must not draw the code away from the Wayland clipboard.
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));
        const std::optional<Finished> kept = run(QStringLiteral(KEEP_CLIPBOARD), {Code}, {}, environment);
        QVERIFY(kept);
        QVERIFY2(kept->status == 0, kept->error.constData());
        QCOMPARE(kept->output, Code.toUtf8() + '\n');

        const std::optional<Finished> pasted =
            run(QStringLiteral("wl-paste"), {QStringLiteral("-n")}, {}, m_sway->clientEnvironment());
        QVERIFY(pasted);
        QVERIFY2(pasted->status == 0, pasted->error.constData());
        QCOMPARE(pasted->output, Code.toUtf8());
    }

    // wl-copy's serving child keeps what it inherits for as long as it runs: the program's
    // standard output and error must not be among it.
    void pipelineReadingTheOutputEnds()
    {
        QProcessEnvironment environment = m_sway->clientEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        const std::optional<Finished> piped = runIntoPipe(QStringLiteral(KEEP_CLIPBOARD), Code, environment);
        QVERIFY2(piped, "the pipeline did not end");
        QCOMPARE(piped->status, 0);
        // Qt and the sanitizers may say more on standard error.
        QVERIFY2(piped->output.contains(Code.toUtf8() + '\n'), piped->output.constData());
    }

    void missingWlCopyIsNamed()
    {
        QTemporaryDir emptyPath;
        QVERIFY(emptyPath.isValid());
        QProcessEnvironment environment = m_sway->clientEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("PATH"), emptyPath.path());
        const std::optional<Finished> kept = run(QStringLiteral(KEEP_CLIPBOARD), {Code}, {}, environment);
        QVERIFY(kept);
        QCOMPARE(kept->status, 1);
        QVERIFY2(QString::fromUtf8(kept->error).contains(QStringLiteral("wl-copy (пакет wl-clipboard)")),
                 kept->error.constData());
        QCOMPARE(kept->output, QByteArray());
    }

private:
    std::unique_ptr<HeadlessSway> m_sway;
};

QTEST_GUILESS_MAIN(TestWlClipboardKeeper)
#include "tst_wlclipboardkeeper.moc"
