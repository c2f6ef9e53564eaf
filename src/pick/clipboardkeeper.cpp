#include "pick/clipboardkeeper.h"

#include "pick/x11clipboardowner.h"
#include "screen/desktop.h"

#include <QProcess>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// wl-copy sets the selection and then leaves a child of its own to serve it, so its
// foreground process ends at once unless the compositor does not answer.
constexpr int WlCopyTimeoutMs = 10000;

QString notKept(const QString &reason)
{
    return QStringLiteral("Код не скопирован в буфер обмена: %1.").arg(reason);
}

// Runs in wl-copy's process before it starts. Its serving child keeps every descriptor it
// inherits for as long as it serves: one of the program's, such as the write end of a
// pipeline's pipe, would keep that pipeline from ending.
void letGoOfInherited()
{
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        const long limit = sysconf(_SC_OPEN_MAX);
        for (int descriptor = STDERR_FILENO + 1; descriptor < limit; ++descriptor)
            fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    }
    // Ignored by the pick, which is no reason for wl-copy to ignore it.
    signal(SIGPIPE, SIG_DFL);
}

// On wlroots desktops wl-copy sets the selection through the data-control protocol, which
// needs no focused window; elsewhere it tries what the compositor allows.
std::optional<QString> keepWithWlCopy(const QString &text)
{
    QProcess copy;
    // The text goes on its standard input, where no other user's `ps` can read it.
    copy.setStandardOutputFile(QProcess::nullDevice());
    copy.setStandardErrorFile(QProcess::nullDevice());
    copy.setChildProcessModifier(letGoOfInherited);
    copy.start(QStringLiteral("wl-copy"), {QStringLiteral("--type"), QStringLiteral("text/plain;charset=utf-8")});
    if (!copy.waitForStarted())
        return notKept(QStringLiteral("не найдена программа wl-copy (пакет wl-clipboard)"));
    copy.write(text.toUtf8());
    copy.closeWriteChannel();
    if (!copy.waitForFinished(WlCopyTimeoutMs))
        return notKept(QStringLiteral("wl-copy (пакет wl-clipboard) не ответила"));
    if (copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
        return notKept(QStringLiteral("wl-copy (пакет wl-clipboard) завершилась с ошибкой"));
    return std::nullopt;
}

} // namespace

// Under XWayland the X clipboard reaches Wayland windows only while an X window has the
// focus, which a pick never has: the session's own clipboard takes the code.
std::optional<QString> keepOnClipboard(const QString &text)
{
    if (desktopProfile().kind == DesktopProfile::Kind::X11)
        return keepOnX11Clipboard(qgetenv("DISPLAY"), text);
    return keepWithWlCopy(text);
}
