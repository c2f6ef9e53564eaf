#pragma once

#include <QString>
#include <QUrl>

// The documents shipped with the program: found beside the executable or in the installed
// data folder ../share/pigmora next to it. Gives the first that exists, else the path
// beside the executable.
QString documentPath(const QString &fileName);

// Hands a document or an address to the desktop's default handler. When that fails (or the
// document does not exist), shows the warning "The following link is invalid :" with what
// was to be opened. The handler's failure may be known only later, when it ends; the warning
// comes then.
void openOrWarn(const QUrl &target);

inline const QString readmeFileName = QStringLiteral("readme.txt");
inline const QString helpFileName = QStringLiteral("Pigmora.html");
inline const QUrl websiteAddress = QUrl(QStringLiteral("https://www.vantrel.example/"));
inline const QUrl supportAddress = QUrl(QStringLiteral("mailto:support@vantrel.example"));
