#include "pick/pickcommand.h"

#include "app/platformstart.h"
#include "app/terminationsignals.h"
#include "colour/codeformats.h"
#include "pick/clipboardkeeper.h"
#include "pick/picklock.h"
#include "pick/picksession.h"
#include "pick/picksettings.h"
#include "pick/startupfeedback.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>

namespace {

constexpr int pickedStatus = 0;
constexpr int notPickedStatus = 1;

// The format asked for, else the window's, else HTML.
int pickFormat(const PickRequest &request, const PickSettings &settings)
{
    if (request.formatIndex)
        return *request.formatIndex;
    if (settings.formatIndex >= 0 && settings.formatIndex < pigmora::colorFormatCount)
        return settings.formatIndex;
    return 0;
}

void printError(const QString &message)
{
    std::fprintf(stderr, "pigmora: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int runPick(int &argc, char **argv, const PickRequest &request, const CodeOutput &output)
{
    // A reader that has gone must cost neither the copy nor the message saying so.
    std::signal(SIGPIPE, SIG_IGN);
    const std::optional<PickLock> lock = PickLock::take();
    if (!lock) {
        printError(QStringLiteral("цвет уже выбирается: другая команда pigmora --pick ещё не завершилась."));
        return notPickedStatus;
    }
    // Qt takes the launcher's startup id out of the environment as it starts.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    PlatformStartGuard platformStart(argc, argv);
    // No widgets: the pick needs neither the window's faces nor its style.
    QGuiApplication application(argc, argv);
    platformStart.started();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.Pigmora"));
    endStartupFeedback(startupId);
    const PickSettings settings = readPickSettings();
    PickSession session(createScreenAccess(), settings, pickFormat(request, settings));

    int status = notPickedStatus;
    QObject::connect(&session, &PickSession::picked, &application, [&](QColor, const QString &code) {
        status = pickedStatus;
        // The clipboard first: it keeps the code even when standard output cannot.
        if (request.copy) {
            if (const auto failure = keepOnClipboard(code)) {
                printError(*failure);
                status = notPickedStatus;
            }
        }
        if (const auto failure = output.print(code.toLatin1() + '\n')) {
            printError(*failure);
            status = notPickedStatus;
        }
        QCoreApplication::exit();
    });
    QObject::connect(&session, &PickSession::cancelled, &application, [] { QCoreApplication::exit(); });
    // A logout or Ctrl+C ends the pick as a cancel, with the pointer and the keyboard given back.
    const TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &session, [&session] {
        session.cancel();
        QCoreApplication::exit();
    });
    QObject::connect(&session, &PickSession::failed, &application, [](const QString &reason) {
        printError(reason);
        QCoreApplication::exit();
    });
    // Ends from the event loop, so a session that ends at once still quits it.
    QMetaObject::invokeMethod(&session, &PickSession::start, Qt::QueuedConnection);
    QGuiApplication::exec();
    return status;
}
