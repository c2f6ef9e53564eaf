#include "app/terminationsignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> terminationSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's ends: the handler writes, the event loop reads. -1 while no instance exists.
int pipeEnds[2] = {-1, -1};
// The signals received since the instance was made.
std::atomic<int> receivedCount{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

// The count of signals at which the user is taken not to wait for the first one's ending.
constexpr int signalsThatEndAtOnce = 3;

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

void writeSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const int received = ++receivedCount;
    if (received == 1) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a signal the event loop has still to read.
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    } else if (received >= signalsThatEndAtOnce) {
        // The signal's own action, once this handler returns: it ends the program even while
        // the event loop hangs in what the first signal started.
        setHandler(signalNumber, SIG_DFL);
        raise(signalNumber);
    }
    // A second signal would only start the same ending again.
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(pipeEnds[0] < 0);
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    receivedCount = 0;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    for (const int signalNumber : terminationSignals)
        setHandler(signalNumber, writeSignalNumber);
}

TerminationSignals::~TerminationSignals()
{
    if (pipeEnds[0] < 0)
        return;
    for (const int signalNumber : terminationSignals)
        setHandler(signalNumber, SIG_DFL);
    m_notifier->setEnabled(false);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1)
        Q_EMIT received(byte);
}
