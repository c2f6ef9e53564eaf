/*
 * Opens a palette file, makes sure it is a regular one and lets the given reader pull lines from
 * it. The descriptor passes from open() to QFile, and each failure ends as a message text.
 */
#include "palette/palettefilereader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

} // namespace

std::variant<pigmora::PaletteColors, QString> readPaletteFile(const QString &path, PaletteReader reader)
{
    // Opening without waiting lets a FIFO be told apart before anything blocks on it; a
    // regular file reads the same either way.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return cannotOpen(path, qt_error_string(errno));
    struct stat status = {};
    // The check uses the open descriptor, not the path, so it concerns the very file that is read
    // afterwards.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return cannotOpen(path, QStringLiteral("Not a regular file"));
    }
    QFile file;
    // Once this succeeds QFile closes the descriptor; until then each early return must close it
    // by hand.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return cannotOpen(path, file.errorString());
    }

    pigmora::PaletteLines lines([&file](char *buffer, std::size_t size) {
        const qint64 got = file.read(buffer, static_cast<qint64>(size));
        // A read error gives -1, which the line splitter sees as the end of the file.
        return got > 0 ? static_cast<std::size_t>(got) : std::size_t{0};
    });
    const pigmora::PaletteReadResult result = reader(lines);
    // This comes before the result is used, as a failed read would otherwise be reported as a file
    // with too few lines.
    if (file.error() != QFileDevice::NoError)
        return cannotOpen(path, file.errorString());
    if (const auto *error = std::get_if<pigmora::PaletteError>(&result))
        return QString::fromStdString(error->message());
    return std::get<pigmora::PaletteColors>(result);
}
