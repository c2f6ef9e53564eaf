#include "headlesssway.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#ifndef PIGMORA_WLTEST_HELPER
#error "PIGMORA_WLTEST_HELPER must name the helper program"
#endif

namespace {

constexpr const char *TestUser = "pigmora-wltest";
constexpr int StartTimeoutMs = 10000;
constexpr int ClientTimeoutMs = 10000;

} // namespace

namespace {

QList<SwayOutput> swayOutputs(const QList<QRect> &outputs, const QList<int> &scales)
{
    QList<SwayOutput> found;
    for (int i = 0; i < outputs.size(); ++i)
        found.append({outputs[i], double(scales.value(i, 1))});
    return found;
}

} // namespace

HeadlessSway::HeadlessSway(const QList<QRect> &outputs, const QList<int> &scales)
    : HeadlessSway(swayOutputs(outputs, scales))
{ }

HeadlessSway::HeadlessSway(const QList<SwayOutput> &outputs)
    : m_runtimeDir(QDir::tempPath() + QStringLiteral("/pigmora-sway-XXXXXX"))
{
    if (!start(outputs)) {
        stop(m_helper);
        stop(m_sway);
    }
}

HeadlessSway::~HeadlessSway()
{
    stop(m_keyboard);
    stop(m_helper);
    stop(m_sway);
}

bool HeadlessSway::start(const QList<SwayOutput> &outputs)
{
    if (!m_runtimeDir.isValid()) {
        m_error = QStringLiteral("no runtime folder");
        return false;
    }
    const QString dir = m_runtimeDir.path();
    // setpriv makes the compositor end with this process, even when a test crashes.
    QStringList program{QStringLiteral("setpriv"), QStringLiteral("--pdeathsig=TERM")};
    if (geteuid() == 0) {
        const passwd *user = getpwnam(TestUser);
        if (!user) {
            m_error = QStringLiteral("user %1 missing: run scripts/ensure-wayland-test-user.sh").arg(TestUser);
            return false;
        }
        if (chown(QFile::encodeName(dir).constData(), user->pw_uid, user->pw_gid) != 0) {
            m_error = QStringLiteral("cannot hand the runtime folder to %1").arg(TestUser);
            return false;
        }
        program << QStringLiteral("--reuid=%1").arg(user->pw_uid) << QStringLiteral("--regid=%1").arg(user->pw_gid)
                << QStringLiteral("--clear-groups");
    }
    program << QStringLiteral("sway");

    QFile config(dir + QStringLiteral("/sway.conf"));
    if (!config.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the sway configuration");
        return false;
    }
    for (int i = 0; i < outputs.size(); ++i) {
        const SwayOutput &output = outputs[i];
        // The mode is the buffer's size, before the transform turns it to the desktop.
        QSizeF mode = QSizeF(output.logical.size()) * output.scale;
        if (output.transform.endsWith(QLatin1String("90")) || output.transform.endsWith(QLatin1String("270")))
            mode.transpose();
        config.write(QStringLiteral("output HEADLESS-%1 resolution %2x%3 position %4 %5 scale %6 transform %7\n")
                         .arg(i + 1)
                         .arg(qRound(mode.width()))
                         .arg(qRound(mode.height()))
                         .arg(output.logical.x())
                         .arg(output.logical.y())
                         .arg(output.scale)
                         .arg(output.transform)
                         .toUtf8());
    }
    config.close();

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), dir);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    environment.insert(QStringLiteral("SWAYSOCK"), dir + QStringLiteral("/sway-ipc.sock"));
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QString::number(outputs.size()));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    m_sway.setProcessEnvironment(environment);
    m_sway.setWorkingDirectory(dir);
    m_sway.setStandardOutputFile(dir + QStringLiteral("/sway.log"));
    m_sway.setStandardErrorFile(dir + QStringLiteral("/sway.log"));
    program << QStringLiteral("-c") << config.fileName();
    m_sway.start(program.takeFirst(), program);
    if (!m_sway.waitForStarted()) {
        m_error = QStringLiteral("sway did not start: %1").arg(m_sway.errorString());
        return false;
    }

    const QDeadlineTimer deadline(StartTimeoutMs);
    while (m_socket.isEmpty() || !QFile::exists(environment.value(QStringLiteral("SWAYSOCK")))) {
        const QStringList sockets = QDir(dir)
                                        .entryList({QStringLiteral("wayland-*")}, QDir::System)
                                        .filter(QRegularExpression("^wayland-\\d+$"));
        if (!sockets.isEmpty())
            m_socket = dir + QLatin1Char('/') + sockets.first();
        if (m_sway.state() != QProcess::Running || deadline.hasExpired()) {
            m_error = QStringLiteral("sway did not come up; see %1/sway.log").arg(dir);
            m_runtimeDir.setAutoRemove(false);
            return false;
        }
        QThread::msleep(5);
    }

    m_helper.setProcessEnvironment(clientEnvironment());
    m_helper.start(QStringLiteral(PIGMORA_WLTEST_HELPER), {});
    while (!m_helper.canReadLine()) {
        if (!m_helper.waitForReadyRead(ClientTimeoutMs)) {
            m_error = QStringLiteral("the test helper did not get ready: %1")
                          .arg(QString::fromLocal8Bit(m_helper.readAllStandardError()));
            return false;
        }
    }
    return true;
}

QProcessEnvironment HeadlessSway::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An absolute socket path needs no runtime folder of the client's own.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    environment.insert(QStringLiteral("SWAYSOCK"), m_runtimeDir.path() + QStringLiteral("/sway-ipc.sock"));
    return environment;
}

void HeadlessSway::exportEnvironment() const
{
    const QProcessEnvironment environment = clientEnvironment();
    for (const char *name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SWAYSOCK"})
        qputenv(name, environment.value(QLatin1String(name)).toLocal8Bit());
}

bool HeadlessSway::runClient(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess client;
    client.setProcessEnvironment(clientEnvironment());
    client.start(program, arguments);
    if (!client.waitForFinished(ClientTimeoutMs) || client.exitStatus() != QProcess::NormalExit
        || client.exitCode() != 0)
        return false;
    if (output)
        *output = client.readAllStandardOutput();
    return true;
}

bool HeadlessSway::command(const QStringList &arguments)
{
    return runClient(QStringLiteral("swaymsg"), QStringList{QStringLiteral("--")} + arguments);
}

bool HeadlessSway::pause()
{
    return m_sway.state() == QProcess::Running && ::kill(pid_t(m_sway.processId()), SIGSTOP) == 0;
}

bool HeadlessSway::resume()
{
    return m_sway.state() == QProcess::Running && ::kill(pid_t(m_sway.processId()), SIGCONT) == 0;
}

bool HeadlessSway::movePointer(QPoint position)
{
    return command({QStringLiteral("seat"), QStringLiteral("-"), QStringLiteral("cursor"), QStringLiteral("set"),
                    QString::number(position.x()), QString::number(position.y())});
}

bool HeadlessSway::click(Qt::MouseButton button)
{
    // sway reads the kernel's names of the buttons.
    const QString name = button == Qt::RightButton ? QStringLiteral("BTN_RIGHT")
        : button == Qt::MiddleButton               ? QStringLiteral("BTN_MIDDLE")
                                                   : QStringLiteral("BTN_LEFT");
    const QStringList cursor{QStringLiteral("seat"), QStringLiteral("-"), QStringLiteral("cursor")};
    return command(cursor + QStringList{QStringLiteral("press"), name})
        && command(cursor + QStringList{QStringLiteral("release"), name});
}

bool HeadlessSway::startKeyPress(const QString &key, const QStringList &modifiers)
{
    // The seat has a keyboard only while wtype runs. Its pause before the key lets clients,
    // whose event loop keeps running meanwhile, take the new keyboard first.
    stop(m_keyboard);
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("300")};
    for (const QString &modifier : modifiers)
        arguments << QStringLiteral("-M") << modifier;
    arguments << QStringLiteral("-k") << key;
    for (const QString &modifier : modifiers)
        arguments << QStringLiteral("-m") << modifier;
    m_keyboard.setProcessEnvironment(clientEnvironment());
    m_keyboard.start(QStringLiteral("wtype"), arguments);
    return m_keyboard.waitForStarted();
}

QImage HeadlessSway::grab(const QRect &region)
{
    QByteArray png;
    const QString geometry =
        QStringLiteral("%1,%2 %3x%4").arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height());
    if (!runClient(QStringLiteral("grim"), {QStringLiteral("-g"), geometry, QStringLiteral("-")}, &png))
        return {};
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage HeadlessSway::grabOutput(const QString &name)
{
    QByteArray png;
    if (!runClient(QStringLiteral("grim"), {QStringLiteral("-o"), name, QStringLiteral("-")}, &png))
        return {};
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

void HeadlessSway::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(ClientTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
}
