/*
 * Holds back Qt's messages while the application object is being made and decides what becomes of
 * them. The constructor prepares the failure text and installs onMessage, which stores each
 * message, or on a fatal one prints that text and ends the process. started() puts the earlier
 * handler back and replays what was stored. The handler is a plain function, so it reaches the
 * state through the file-wide pointer `guard`, which allows one live instance.
 */
#include "app/platformstart.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace {

// An owned copy of a message: the context's pointers need not outlive the handler's call. A null
// file, function or category becomes an empty array and is replayed as an empty string.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

} // namespace

struct PlatformStartGuard::State
{
    QString failure;
    QtMessageHandler previous = nullptr;
    QList<HeldMessage> held;
};

namespace {

// The live guard's state while it holds Qt's messages back.
PlatformStartGuard::State *guard = nullptr;

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only a fatal message ends the program; the held ones are then dropped unprinted. _exit runs
    // no destructors and flushes no stdio buffers, hence the fflush before it.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "pigmora: %s\n", guard->failure.toLocal8Bit().constData());
        std::fflush(stderr);
        // Qt would abort next; a display that is not there is no crash.
        ::_exit(1);
    }
    guard->held.append({type, context.category, context.file, context.function, context.line, message});
}

// The value of Qt's option `name` (given as -name or --name, followed by the value).
QString optionValue(int argc, char **argv, const char *name)
{
    QString value;
    // The last occurrence wins: "-platform xcb -platform offscreen" gives offscreen. An option
    // that ends the line has no value and is passed over.
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == QByteArray("-") + name || argument == QByteArray("--") + name)
            value = QString::fromLocal8Bit(argv[++i]);
    }
    return value;
}

QString quoted(const QString &text)
{
    return QStringLiteral("«%1»").arg(text);
}

QString variableText(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return QStringLiteral("%1 %2").arg(QLatin1String(name),
                                       value.isEmpty() ? QStringLiteral("не задан") : quoted(value));
}

} // namespace

QString platformStartFailure(int argc, char **argv)
{
    QString platform = optionValue(argc, argv, "platform");
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString display = optionValue(argc, argv, "display");
    QStringList displays;
    const bool named = !platform.isEmpty();
    if (!display.isEmpty())
        displays.append(QStringLiteral("дисплей ") + quoted(display));
    else {
        // The setting may list several platforms, so "wayland;xcb" names both variables, while
        // "offscreen" names neither and the text gets no brackets. With xcb and DISPLAY at :5 the
        // brackets hold DISPLAY «:5».
        if (!named || platform.contains(QLatin1String("xcb")))
            displays.append(variableText("DISPLAY"));
        if (!named || platform.contains(QLatin1String("wayland")))
            displays.append(variableText("WAYLAND_DISPLAY"));
    }
    QString text = named ? QStringLiteral("платформа Qt %1 не запустилась").arg(quoted(platform))
                         : QStringLiteral("Qt не нашёл экрана, на котором можно работать");
    if (!displays.isEmpty())
        text += QStringLiteral(" (%1)").arg(displays.join(QStringLiteral(", ")));
    return text + QLatin1Char('.');
}

PlatformStartGuard::PlatformStartGuard(int argc, char **argv)
{
    Q_ASSERT(!guard);
    m_state = std::make_unique<State>();
    guard = m_state.get();
    guard->failure = platformStartFailure(argc, argv);
    // Installed last, because onMessage uses `guard` and its failure text without checking them.
    guard->previous = qInstallMessageHandler(onMessage);
}

PlatformStartGuard::~PlatformStartGuard()
{
    started();
}

void PlatformStartGuard::started()
{
    if (!m_state)
        return;
    // The earlier handler must be back before the replay, since qt_message_output calls whichever
    // handler is installed. Moving the state out makes a second call, such as the destructor's, do
    // nothing.
    qInstallMessageHandler(m_state->previous);
    guard = nullptr;
    const std::unique_ptr<State> state = std::move(m_state);
    for (const HeldMessage &message : std::as_const(state->held)) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}
