#include "pick/codeoutput.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString notPrinted(int error)
{
    QString reason;
    switch (error) {
    case EPIPE: reason = QStringLiteral("программа, читавшая вывод, уже завершилась"); break;
    case ENOSPC: reason = QStringLiteral("на устройстве нет места"); break;
    case EBADF: reason = QStringLiteral("стандартный вывод закрыт"); break;
    default: reason = QString::fromLocal8Bit(std::strerror(error)); break;
    }
    return QStringLiteral("Код не выведен: %1.").arg(reason);
}

} // namespace

CodeOutput::CodeOutput() : m_closed(fcntl(STDOUT_FILENO, F_GETFD) < 0)
{
    if (!m_closed)
        return;
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0 && devNull != STDOUT_FILENO) {
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }
}

std::optional<QString> CodeOutput::print(const QByteArray &line) const
{
    if (m_closed)
        return notPrinted(EBADF);
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t count =
            write(STDOUT_FILENO, line.constData() + written, static_cast<std::size_t>(line.size() - written));
        if (count > 0)
            written += count;
        else if (count < 0 && errno != EINTR)
            return notPrinted(errno);
    }
    return std::nullopt;
}
