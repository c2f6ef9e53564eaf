#include "pick/x11clipboardowner.h"

#include "pick/x11selectionkeeper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How long the keeper may take to start, reach the X server and take the selection. A server
// that accepts the connection and never answers would otherwise hold the command for ever.
constexpr int KeeperDeadlineMs = 2000;

QString notKept(const QString &reason)
{
    return QStringLiteral("Код не скопирован в буфер обмена: %1.").arg(reason);
}

// Frees the spawn settings however the start goes.
struct SpawnSettings
{
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings &) = delete;
    SpawnSettings &operator=(const SpawnSettings &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Starts this program's executable afresh as the keeper: a fork of this process, whose Qt
// threads may hold locks that the child would never see released, could not safely use
// libxcb or name resolution. The keeper leads a session of its own, has `channel` as its
// standard input and output, /dev/null as its error output and no other descriptor: one
// inherited from this process, its X connection above all, would stay open for as long as the
// keeper runs. Gives its process id; nothing when it did not start, with errno saying why.
std::optional<pid_t> startKeeper(int channel, const QByteArray &displayName)
{
    SpawnSettings settings;
    posix_spawn_file_actions_adddup2(&settings.actions, channel, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&settings.actions, channel, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&settings.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&settings.actions, STDERR_FILENO + 1);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&settings.attributes, &noSignals);
    posix_spawnattr_setflags(&settings.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    QByteArray option(x11KeeperOption);
    QByteArray display = displayName;
    std::array<char *, 4> arguments{program.data(), option.data(), display.data(), nullptr};
    pid_t keeper = 0;
    const int error =
        posix_spawn(&keeper, program.constData(), &settings.actions, &settings.attributes, arguments.data(), environ);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return keeper;
}

// Hands the keeper `text` through `channel` and waits for its word until `deadline`; nothing
// when it ended or the deadline passed without one.
std::optional<KeeperWord> exchange(int channel, const QByteArray &text, const QDeadlineTimer &deadline)
{
    qsizetype sent = 0;
    bool allSent = false;
    for (;;) {
        if (sent == text.size() && !allSent) {
            shutdown(channel, SHUT_WR);
            allSent = true;
        }
        pollfd ready{channel, static_cast<short>(allSent ? POLLIN : POLLIN | POLLOUT), 0};
        const int count = poll(&ready, 1, static_cast<int>(deadline.remainingTime()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        if (ready.revents & POLLIN) {
            char word = 0;
            const ssize_t got = recv(channel, &word, 1, 0);
            if (got < 0 && errno == EINTR)
                continue;
            return got == 1 ? std::optional(static_cast<KeeperWord>(word)) : std::nullopt;
        }
        if (ready.revents & (POLLERR | POLLHUP))
            return std::nullopt;
        // A keeper that has ended must not end this process with SIGPIPE.
        const ssize_t written = send(channel, text.constData() + sent, static_cast<std::size_t>(text.size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0)
            sent += written;
        else if (errno != EINTR && errno != EAGAIN)
            return std::nullopt;
    }
}

} // namespace

std::optional<QString> keepOnX11Clipboard(const QByteArray &displayName, const QString &text)
{
    const QString display = QString::fromLocal8Bit(displayName.isEmpty() ? qgetenv("DISPLAY") : displayName);
    std::array<int, 2> channel{};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel.data()) != 0)
        return notKept(QString::fromLocal8Bit(std::strerror(errno)));
    const QDeadlineTimer deadline(KeeperDeadlineMs);
    const std::optional<pid_t> keeper = startKeeper(channel[1], displayName);
    const int startError = errno;
    close(channel[1]);
    if (!keeper) {
        close(channel[0]);
        return notKept(QStringLiteral("фоновый процесс, хранящий его, не запустился: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(startError))));
    }
    const std::optional<KeeperWord> word = exchange(channel[0], text.toUtf8(), deadline);
    close(channel[0]);
    // A keeper that gave no word must not linger: it and its serving child make up the process
    // group it leads, whose number stays its own until it is reaped below.
    if (!word)
        kill(-*keeper, SIGKILL);
    while (waitpid(*keeper, nullptr, 0) < 0 && errno == EINTR) { }

    if (!word && deadline.hasExpired())
        return notKept(QStringLiteral("X-сервер «%1» не ответил за %2 с").arg(display).arg(KeeperDeadlineMs / 1000));
    switch (word.value_or(KeeperWord{})) {
    case KeeperWord::Owns: return std::nullopt;
    case KeeperWord::NoDisplay: return notKept(QStringLiteral("нет связи с X-сервером «%1»").arg(display));
    case KeeperWord::TooLarge:
        return notKept(QStringLiteral("текст длиннее, чем X-сервер «%1» принимает за один запрос").arg(display));
    case KeeperWord::NotOwned: return notKept(QStringLiteral("другая программа заняла его в тот же миг"));
    }
    return notKept(QStringLiteral("фоновый процесс, хранящий его, завершился, не ответив"));
}
