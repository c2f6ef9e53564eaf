#include "headlesssway.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <csignal>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int finishTimeoutMs = 20000;
// The status of a program that the signal itself ended.
constexpr int endedBySignal = -1;
// The colour the command line makes current: #123456, stored as Windows' BGR value.
const QString startingColour = QString::number(0x563412);
// A palette stored before the run, which the save must keep.
const QStringList storedPalette{"255", "65280", "16711680", "8421504", "4210752", "12632256"};

enum class Ending { Signal, XServerGone, SwayExit };

// The hexadecimal signal mask on a line of /proc/PID/status.
quint64 signalMask(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The file tells no size, so it is read whole rather than line by line up to its end.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16);
    }
    return 0;
}

// Counts the times a file named `name` appears whole in `folder`, created or moved there, as a
// safe save puts it.
class WriteCounter
{
public:
    WriteCounter(const QString &folder, const QByteArray &name)
        : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_name(name)
    {
        inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~WriteCounter() { close(m_inotify); }
    WriteCounter(const WriteCounter &) = delete;
    WriteCounter &operator=(const WriteCounter &) = delete;

    int count()
    {
        alignas(inotify_event) std::array<char, 4096> events;
        for (ssize_t got; (got = read(m_inotify, events.data(), events.size())) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events.data() + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR) && m_name == event->name)
                    ++m_count;
                at += qsizetype(sizeof(inotify_event)) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_inotify;
    QByteArray m_name;
    int m_count = 0;
};

} // namespace

// The window open while the desktop session ends: a logout's signal, the X server gone, the
// compositor exiting. The real program runs on a display of the test's own; the next start
// must find the colour and the palette it had.
class TestSessionEnd : public QObject
{
    Q_OBJECT

private:
    // Runs `xdotool` or `swaymsg` in `environment` until the window titled "Pigmora 3.2" is
    // there.
    static bool windowShown(const QProcessEnvironment &environment, Ending ending, const QProcess &program)
    {
        return QTest::qWaitFor(
            [&] {
                if (program.state() != QProcess::Running)
                    return true;
                QProcess query;
                query.setProcessEnvironment(environment);
                if (ending == Ending::SwayExit) {
                    query.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
                    return query.waitForFinished() && query.readAllStandardOutput().contains("\"Pigmora 3.2\"");
                }
                query.start(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Pigmora 3.2$")});
                return query.waitForFinished() && query.exitCode() == 0;
            },
            finishTimeoutMs);
    }

    // Starts an X server of the test's own and points `environment` at it.
    static void startXServer(QProcess &xServer, QProcessEnvironment &environment)
    {
        // -noreset: a server that resets once the probe below disconnects drops a client that
        // connects meanwhile.
        xServer.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-noreset"),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(xServer.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return xServer.canReadLine(); }, finishTimeoutMs));
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + xServer.readLine().trimmed());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The server may name its display a moment before it takes clients there.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QProcess query;
                query.setProcessEnvironment(environment);
                query.start(QStringLiteral("xdpyinfo"), QStringList());
                return query.waitForFinished() && query.exitCode() == 0;
            },
            finishTimeoutMs));
    }

private Q_SLOTS:
    void settingsOutliveTheSession_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("status");

        QTest::newRow("SIGTERM, a logout") << Ending::Signal << SIGTERM << 0;
        QTest::newRow("SIGHUP, a closed terminal") << Ending::Signal << SIGHUP << 0;
        QTest::newRow("SIGINT, Ctrl+C") << Ending::Signal << SIGINT << 0;
        // A lost display is a failure, as Qt itself would end with it.
        QTest::newRow("the X server gone") << Ending::XServerGone << 0 << 1;
        QTest::newRow("swaymsg exit") << Ending::SwayExit << 0 << 1;
    }

    void settingsOutliveTheSession()
    {
        QFETCH(Ending, ending);
        QFETCH(int, signalNumber);
        QFETCH(int, status);

        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString storeFile = config.filePath(QStringLiteral("Vantrel/Pigmora.conf"));
        {
            QSettings seeded(storeFile, QSettings::IniFormat);
            seeded.setValue(QStringLiteral("pnlColor_Color"), QStringLiteral("0"));
            for (int i = 0; i < storedPalette.size(); ++i)
                seeded.setValue(QStringLiteral("mempan%1_Color").arg(i + 1), storedPalette[i]);
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QProcess xServer;
        std::unique_ptr<HeadlessSway> sway;
        if (ending == Ending::SwayExit) {
            sway = std::make_unique<HeadlessSway>(QList<QRect>{{0, 0, 1024, 768}});
            QVERIFY2(sway->error().isEmpty(), qPrintable(sway->error()));
            environment = sway->clientEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
            environment.remove(QStringLiteral("DISPLAY"));
        } else {
            startXServer(xServer, environment);
            if (QTest::currentTestFailed())
                return;
        }
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--colour"), QStringLiteral("#123456")});
        QVERIFY(program.waitForStarted());
        QVERIFY(windowShown(environment, ending, program));
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());

        switch (ending) {
        case Ending::Signal: ::kill(pid_t(program.processId()), signalNumber); break;
        case Ending::XServerGone: xServer.terminate(); break;
        // swaymsg may see the compositor go before it answers.
        case Ending::SwayExit: sway->command({QStringLiteral("exit")}); break;
        }
        QVERIFY(program.waitForFinished(finishTimeoutMs));
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(program.exitCode() == status, errors.constData());
        QVERIFY2(!errors.contains("Sanitizer"), errors.constData());

        const QSettings stored(storeFile, QSettings::IniFormat);
        QVERIFY2(stored.value(QStringLiteral("pnlColor_Color")).toString() == startingColour, errors.constData());
        for (int i = 0; i < storedPalette.size(); ++i)
            QCOMPARE(stored.value(QStringLiteral("mempan%1_Color").arg(i + 1)).toString(), storedPalette[i]);
        xServer.kill();
        xServer.waitForFinished();
    }

    // A real XSMP session manager, xsm, asks every client that registers to save its state at
    // once, as the protocol has it: the settings must be kept then, while the window still
    // runs.
    void sessionManagersSaveRequestSaves()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QProcess xServer;
        startXServer(xServer, environment);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir home;
        QVERIFY(home.isValid());
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // The one client xsm starts tells the address xsm gives its clients.
        const QString told = home.filePath(QStringLiteral("session-manager"));
        const QString teller = home.filePath(QStringLiteral("tell.sh"));
        {
            QFile script(teller);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho \"$SESSION_MANAGER\" >\"$HOME/session-manager.part\"\n"
                         "mv \"$HOME/session-manager.part\" \"$HOME/session-manager\"\n");
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QFile startup(home.filePath(QStringLiteral(".xsmstartup")));
            QVERIFY(startup.open(QIODevice::WriteOnly));
            startup.write(QFile::encodeName(teller) + '\n');
        }
        QProcess sessionManager;
        sessionManager.setProcessEnvironment(environment);
        sessionManager.start(QStringLiteral("xsm"), QStringList());
        QVERIFY(sessionManager.waitForStarted());
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(told); }, finishTimeoutMs),
                 sessionManager.readAllStandardError().constData());
        QFile address(told);
        QVERIFY(address.open(QIODevice::ReadOnly));
        environment.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLocal8Bit(address.readAll().trimmed()));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--colour"), QStringLiteral("#123456")});
        QVERIFY(program.waitForStarted());
        const QString storeFile = home.filePath(QStringLiteral("config/Vantrel/Pigmora.conf"));
        const bool saved = QTest::qWaitFor(
            [&] {
                return program.state() != QProcess::Running
                    || QSettings(storeFile, QSettings::IniFormat).value(QStringLiteral("pnlColor_Color")).toString()
                    == startingColour;
            },
            finishTimeoutMs);
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished();
        // Ended by its signal, xsm takes its socket away.
        sessionManager.terminate();
        sessionManager.waitForFinished();
        xServer.kill();
        xServer.waitForFinished();
        QVERIFY2(saved && running, program.readAllStandardError().constData());
    }

    // The X connection's broken state tells the loss, whatever words Qt's warning of it has.
    void lossIsSeenWhateverTheWarningSays()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QProcess xServer;
        startXServer(xServer, environment);
        if (QTest::currentTestFailed())
            return;
        QProcess witness;
        witness.setProcessEnvironment(environment);
        witness.start(QStringLiteral(DISPLAY_LOSS_WITNESS), QStringList());
        QVERIFY(witness.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return witness.canReadLine(); }, finishTimeoutMs));
        QCOMPARE(witness.readLine(), QByteArray("ready\n"));

        xServer.terminate();
        QVERIFY(witness.waitForFinished(finishTimeoutMs));
        const QByteArray errors = witness.readAllStandardError();
        QVERIFY2(witness.exitStatus() == QProcess::NormalExit && witness.exitCode() == 1, errors.constData());
        QVERIFY2(witness.readAllStandardOutput() == "saved\n", errors.constData());
        xServer.waitForFinished();
    }

    void signalsDuringTheSave_data()
    {
        QTest::addColumn<int>("signalCount");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("saves");

        QTest::newRow("a second signal saves nothing more") << 2 << false << 0 << 1;
        // Nothing else breaks a save that hangs, short of SIGKILL.
        QTest::newRow("a third signal ends at once") << 3 << false << endedBySignal << 0;
        QTest::newRow("a failed save ends with status 1") << 1 << true << 1 << 0;
    }

    // SIGTERMs sent while the save waits for the settings' lock, which the test holds; the
    // window runs offscreen, since a signal needs no display.
    void signalsDuringTheSave()
    {
        QFETCH(int, signalCount);
        QFETCH(bool, saveFails);
        QFETCH(int, status);
        QFETCH(int, saves);

        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString storeFile = config.filePath(QStringLiteral("Vantrel/Pigmora.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(storeFile).path()));
        WriteCounter writes(QFileInfo(storeFile).path(), "Pigmora.conf");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--colour"), QStringLiteral("#123456")});
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        constexpr quint64 sigterm = quint64(1) << (SIGTERM - 1);
        QVERIFY(QTest::qWaitFor([&] { return signalMask(pid, "SigCgt") & sigterm; }, finishTimeoutMs));

        // A folder where the file should go makes the save fail.
        if (saveFails)
            QVERIFY(QDir().mkpath(storeFile));
        QLockFile lock(storeFile + QStringLiteral(".lock"));
        QVERIFY(lock.tryLock(0));
        for (int sent = 0; sent < signalCount; ++sent) {
            ::kill(pid_t(pid), SIGTERM);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return program.state() == QProcess::NotRunning
                        || (signalMask(pid, "SigPnd") | signalMask(pid, "ShdPnd")) == 0;
                },
                finishTimeoutMs));
        }
        if (status != endedBySignal)
            lock.unlock();
        QVERIFY2(program.waitForFinished(finishTimeoutMs), "the program waits for the lock");
        const QByteArray errors = program.readAllStandardError();
        if (status == endedBySignal) {
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        } else {
            QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.constData());
            QVERIFY2(program.exitCode() == status, errors.constData());
        }
        if (saveFails)
            QVERIFY2(errors.contains("pigmora: Failed to set data"), errors.constData());
        QVERIFY2(!errors.contains("Sanitizer"), errors.constData());
        QCOMPARE(writes.count(), saves);
    }
};

QTEST_GUILESS_MAIN(TestSessionEnd)

#include "tst_sessionend.moc"
