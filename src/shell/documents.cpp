#include "shell/documents.h"

#include "screen/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace {

void warnInvalidLink(const QUrl &target)
{
    const QString shown = target.isLocalFile() ? target.toLocalFile() : target.toString();
    QMessageBox warning(QMessageBox::Warning, QStringLiteral("Warning"),
                        QStringLiteral("The following link is invalid :\n\r") + shown, QMessageBox::Ok);
    warning.exec();
}

// On X11 and Wayland desktops Qt hands documents to xdg-open, started detached, and reports
// only that it started; whether the desktop could open the document is xdg-open's exit status.
bool desktopOpensWithXdgOpen()
{
    return desktopProfile().qtOnX11() || desktopProfile().qtOnWayland();
}

// Runs xdg-open on the target and warns when it fails. The window carries on meanwhile: the
// opener may last as long as the viewer it starts.
void openWithXdgOpen(const QUrl &target)
{
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::finished, opener, [opener, target](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode != 0)
            warnInvalidLink(target);
    });
    // A crash also ends in finished(); only a start that failed ends here.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, target](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        warnInvalidLink(target);
    });
    opener->start();
}

} // namespace

QString documentPath(const QString &fileName)
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/pigmora/") + fileName));
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}

void openOrWarn(const QUrl &target)
{
    // A desktop handler may accept a missing file and fail later out of sight; it is
    // reported here instead.
    if (target.isLocalFile() && !QFileInfo::exists(target.toLocalFile())) {
        warnInvalidLink(target);
        return;
    }
    if (desktopOpensWithXdgOpen())
        openWithXdgOpen(target);
    else if (!QDesktopServices::openUrl(target))
        warnInvalidLink(target);
}
