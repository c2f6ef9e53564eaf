#include "shell/documents.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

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
    const bool missing = target.isLocalFile() && !QFileInfo::exists(target.toLocalFile());
    if (!missing && QDesktopServices::openUrl(target))
        return;
    const QString shown = target.isLocalFile() ? target.toLocalFile() : target.toString();
    QMessageBox warning(QMessageBox::Warning, QStringLiteral("Warning"),
                        QStringLiteral("The following link is invalid :\n\r") + shown, QMessageBox::Ok);
    warning.exec();
}
