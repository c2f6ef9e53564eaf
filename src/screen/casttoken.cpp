#include "screen/casttoken.h"

#include "screen/screenlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

QString castTokenPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative paths are invalid there and are ignored.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pigmora/screencast-token");
}

} // namespace

QString loadCastToken()
{
    QFile file(castTokenPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A token is a short identifier of visible ASCII; anything else is not one the desktop
    // gave, and counts as none, so that the user is asked again.
    constexpr qint64 longest = 256;
    const QByteArray token = file.read(longest + 1).trimmed();
    const bool identifier = !token.isEmpty() && token.size() <= longest
        && std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
    if (!identifier) {
        qCDebug(lcScreen) << "cast: the stored restore token is no token";
        return {};
    }
    return QString::fromLatin1(token);
}

void storeCastToken(const QString &token)
{
    const QString path = castTokenPath();
    if (token.isEmpty()) {
        QFile::remove(path);
        return;
    }
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        qCDebug(lcScreen) << "cast: cannot create" << folder;
        return;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcScreen) << "cast: cannot write" << path << file.errorString();
        return;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(token.toUtf8());
    if (!file.commit())
        qCDebug(lcScreen) << "cast: cannot write" << path << file.errorString();
}
