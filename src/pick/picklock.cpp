#include "pick/picklock.h"

#include "screen/desktop.h"

#include <QByteArray>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray lockPath()
{
    QByteArray display = desktopProfile().display;
    // A Wayland display may be a socket's full path.
    display.replace('/', '_');
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty())
        return runtimeDir + "/pigmora-pick-" + display + ".lock";
    return "/tmp/pigmora-pick-" + QByteArray::number(getuid()) + '-' + display + ".lock";
}

} // namespace

std::optional<PickLock> PickLock::take()
{
    // Close-on-exec: the clipboard's keepers outlive the pick and must not hold its lock.
    const int descriptor = open(lockPath().constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return PickLock(-1);
    // In a shared /tmp another user could plant the file and hold it to stop our picks.
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || status.st_uid != getuid()) {
        close(descriptor);
        return PickLock(-1);
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return PickLock(descriptor);
    const int error = errno;
    close(descriptor);
    if (error == EWOULDBLOCK)
        return std::nullopt;
    return PickLock(-1);
}

PickLock::PickLock(int descriptor) : m_descriptor(descriptor) { }

PickLock::PickLock(PickLock &&other) noexcept : m_descriptor(other.m_descriptor)
{
    other.m_descriptor = -1;
}

PickLock::~PickLock()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}
