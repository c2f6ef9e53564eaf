#include "app/displayloss.h"

#include <QGuiApplication>
#include <QString>
#include <QThread>

#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include <unistd.h>

namespace {

// How long another thread that noticed the loss waits for the main thread's task: long enough
// for a settings file, short enough that a main thread stuck elsewhere does not keep a dead
// program around.
constexpr std::chrono::seconds mainThreadWait(5);

} // namespace

struct DisplayLossHook::State
{
    std::function<void()> last;
    QtMessageHandler previous = nullptr;
    std::mutex mutex;
    std::condition_variable done;
    bool ran = false;
};

namespace {

// The live instance's state, for the message handler.
DisplayLossHook::State *hook = nullptr;

// Main thread only.
void runLastTask()
{
    if (!hook || hook->ran)
        return;
    hook->last();
    const std::lock_guard<std::mutex> lock(hook->mutex);
    hook->ran = true;
    hook->done.notify_all();
}

// Qt's X connection in its broken state: the loss, even where Qt's warning of it has other
// words than those isDisplayLossMessage() knows. Qt 6.4 gives no public way to its Wayland
// display, so there the words alone tell.
bool displayConnectionBroken()
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection());
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (hook->previous)
        hook->previous(type, context, message);
    if (!qApp || (!isDisplayLossMessage(message) && !displayConnectionBroken()))
        return;
    if (QThread::currentThread() == qApp->thread()) {
        runLastTask();
    } else {
        QMetaObject::invokeMethod(qApp, &runLastTask, Qt::QueuedConnection);
        std::unique_lock<std::mutex> lock(hook->mutex);
        hook->done.wait_for(lock, mainThreadWait, [] { return hook->ran; });
    }
    // Qt's xcb plugin would go on to exit(), whose destructors run while other threads and the
    // event loop still use what they destroy; the wayland plugin ends with _exit() already.
    std::fflush(nullptr);
    ::_exit(1);
}

} // namespace

bool isDisplayLossMessage(const QString &message)
{
    return message.startsWith(QLatin1String("The X11 connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

DisplayLossHook::DisplayLossHook(std::function<void()> last)
{
    Q_ASSERT(!hook);
    m_state = std::make_unique<State>();
    hook = m_state.get();
    hook->last = std::move(last);
    hook->previous = qInstallMessageHandler(onMessage);
}

DisplayLossHook::~DisplayLossHook()
{
    qInstallMessageHandler(hook->previous);
    hook = nullptr;
}
