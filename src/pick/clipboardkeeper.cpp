#include "pick/clipboardkeeper.h"

#include "pick/x11clipboardowner.h"

#include <QGuiApplication>
#include <QProcess>

namespace {

// wl-copy sets the selection and then leaves a child of its own to serve it, so its
// foreground process ends at once unless the compositor does not answer.
constexpr int WlCopyTimeoutMs = 10000;

QString notKept(const QString &reason)
{
    return QStringLiteral("Код не скопирован в буфер обмена: %1.").arg(reason);
}

// On wlroots desktops wl-copy sets the selection through the data-control protocol, which
// needs no focused window; elsewhere it tries what the compositor allows.
std::optional<QString> keepWithWlCopy(const QString &text)
{
    QProcess copy;
    // Its serving child keeps what it inherits: none of the program's own output may be
    // among it, or a shell pipeline reading that output would never end.
    copy.setStandardInputFile(QProcess::nullDevice());
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.start(QStringLiteral("wl-copy"), {QStringLiteral("--"), text});
    if (!copy.waitForStarted())
        return notKept(QStringLiteral("не найдена программа wl-copy (пакет wl-clipboard)"));
    if (!copy.waitForFinished(WlCopyTimeoutMs))
        return notKept(QStringLiteral("wl-copy (пакет wl-clipboard) не ответила"));
    if (copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(copy.readAllStandardError()).trimmed();
        return notKept(QStringLiteral("wl-copy (пакет wl-clipboard) завершилась с ошибкой%1")
                           .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said));
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> keepOnClipboard(const QString &text)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return keepOnX11Clipboard(qgetenv("DISPLAY"), text);
    // On other platforms (offscreen, for one) the session's own display decides.
    const bool wayland = platform.startsWith(QLatin1String("wayland")) || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsSet("DISPLAY");
    return wayland ? keepWithWlCopy(text) : keepOnX11Clipboard(qgetenv("DISPLAY"), text);
}
