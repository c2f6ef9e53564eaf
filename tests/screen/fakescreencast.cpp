// A stand-in for a screen-casting desktop's portal on a private session bus, with its
// monitor as a PipeWire video source on the PipeWire daemon of $PIPEWIRE_RUNTIME_DIR (see
// with-pipewire.sh). See fakecastportal.h and fakecastsource.h for what each side does;
// fakecastmonitor.h has the monitor's place and picture.
//
//   fakescreencast [--portal-version N] [--cursor-modes N] [--decline] [--no-restore-token]
//                  [--hold-start] [--no-cursor-meta] [--pipewire-memory] [--hold-first-frame]
//                  [--drop-when-busy] [--scaled-monitor] [--first-remote-dead] [--padded-rgba]
//                  [--scaled-stream-ends]
//
// It prints a line for each thing the test may wait for: "ready" once the name is owned,
// "query ScreenCast", "create", "select <its options>", "start parent=<window or none>",
// "declined", "started node=<id> restore_token=<token or none>", "remote" (or "dead remote"), "streaming" and
// "paused" as a consumer comes and goes, "frame <n>", "pointer <x> <y>", "pointer gone",
// "corrupted", "overrun frame <n>", "ended a stream" (see below), "dropped <what>" for an
// update no buffer was free for, "close" (a session), "close-request", "pickcolor", and "error <what>" for each call it
// refused or anything that went wrong.
//
// With --scaled-monitor it casts a second monitor at scale 2 (see fakecastmonitor.h), whose
// lines start with "scaled "; with --scaled-stream-ends too, that monitor never starts, and
// ends the stream of each consumer the session manager links to it. With --padded-rgba the
// first monitor's frames are RGBA, with padded rows, past an offset into their buffers.
//
// Lines on its standard input: "cursor X Y" moves the pointer to pixel (X, Y) of the frame,
// "scaled-cursor X Y" to pixel (X, Y) of the scaled monitor's frame (the other monitor's
// metadata then puts it outside that monitor's frame), "away" moves it off every monitor,
// "frame" sends a new frame of each monitor, "corrupt" a buffer marked corrupted, "overrun"
// (--padded-rgba) a frame that reaches past its buffer, "answer" answers a held Start. It
// ends at the end of its input.

#include "fakecastmonitor.h"
#include "fakecastportal.h"
#include "fakecastsource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void report(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Runs each complete line of the standard input as a command.
class Commands : public QObject
{
public:
    Commands(FakeCastSource &source, FakeCastSource *scaled, FakeCastPortal &portal)
        : m_source(source)
        , m_scaled(scaled)
        , m_portal(portal)
        , m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_input, &QSocketNotifier::activated, this, &Commands::read);
    }

private:
    void read()
    {
        char chunk[256];
        const ssize_t length = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (length <= 0) {
            m_input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(chunk, int(length));
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            run(QString::fromUtf8(m_pending.left(end)).simplified().split(QLatin1Char(' ')));
            m_pending.remove(0, end + 1);
        }
    }

    void run(const QStringList &words)
    {
        const QString command = words.value(0);
        const QPoint point(words.value(1).toInt(), words.value(2).toInt());
        // As mutter does near a monitor's edge, the other monitor's metadata marks the cursor
        // valid too, at its place there outside that monitor's frame; it comes second.
        if (command == QLatin1String("cursor") && words.size() == 3) {
            m_source.movePointer(point);
            if (m_scaled)
                m_scaled->movePointer((fakecast::position + point - fakecast::scaledPosition) * fakecast::scaledScale);
        } else if (command == QLatin1String("scaled-cursor") && words.size() == 3 && m_scaled) {
            m_scaled->movePointer(point);
            const QPoint logical(point.x() / fakecast::scaledScale, point.y() / fakecast::scaledScale);
            m_source.movePointer(fakecast::scaledPosition + logical - fakecast::position);
        } else if (command == QLatin1String("away")) {
            m_source.hidePointer();
            if (m_scaled)
                m_scaled->hidePointer();
        } else if (command == QLatin1String("frame")) {
            m_source.sendFrame();
            if (m_scaled)
                m_scaled->sendFrame();
        } else if (command == QLatin1String("corrupt"))
            m_source.sendCorrupted();
        else if (command == QLatin1String("overrun"))
            m_source.sendOverrun();
        else if (command == QLatin1String("answer"))
            m_portal.answerHeldStart();
        else
            report(QStringLiteral("error unknown command ") + words.join(QLatin1Char(' ')));
    }

    FakeCastSource &m_source;
    FakeCastSource *m_scaled;
    FakeCastPortal &m_portal;
    QSocketNotifier m_input;
    QByteArray m_pending;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption version(QStringLiteral("portal-version"), QStringLiteral("ScreenCast version"),
                                     QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption cursorModes(QStringLiteral("cursor-modes"), QStringLiteral("available cursor modes"),
                                         QStringLiteral("N"), QStringLiteral("7"));
    const QCommandLineOption decline(QStringLiteral("decline"), QStringLiteral("the user declines"));
    const QCommandLineOption noToken(QStringLiteral("no-restore-token"), QStringLiteral("Start gives no token"));
    const QCommandLineOption holdStart(QStringLiteral("hold-start"), QStringLiteral("Start waits for \"answer\""));
    const QCommandLineOption noCursorMeta(QStringLiteral("no-cursor-meta"), QStringLiteral("no SPA_META_Cursor"));
    const QCommandLineOption pipeWireMemory(QStringLiteral("pipewire-memory"),
                                            QStringLiteral("PipeWire allocates the buffers"));
    const QCommandLineOption holdFirstFrame(QStringLiteral("hold-first-frame"),
                                            QStringLiteral("the first frame waits for \"frame\""));
    const QCommandLineOption dropWhenBusy(QStringLiteral("drop-when-busy"),
                                          QStringLiteral("drop an update whose buffer the consumer holds"));
    const QCommandLineOption scaledMonitor(QStringLiteral("scaled-monitor"),
                                           QStringLiteral("a second monitor at scale 2"));
    const QCommandLineOption firstRemoteDead(QStringLiteral("first-remote-dead"),
                                             QStringLiteral("the first PipeWire connection is dead"));
    const QCommandLineOption paddedRgba(QStringLiteral("padded-rgba"),
                                        QStringLiteral("RGBA frames with padded rows, past an offset"));
    const QCommandLineOption scaledStreamEnds(QStringLiteral("scaled-stream-ends"),
                                              QStringLiteral("the scaled monitor's stream ends before it starts"));
    parser.addOptions({version, cursorModes, decline, noToken, holdStart, noCursorMeta, pipeWireMemory, holdFirstFrame,
                       dropWhenBusy, scaledMonitor, firstRemoteDead, paddedRgba, scaledStreamEnds});
    parser.process(application);

    FakeCastSourceOptions sourceOptions;
    sourceOptions.cursorMeta = !parser.isSet(noCursorMeta);
    sourceOptions.ownMemFd = !parser.isSet(pipeWireMemory);
    sourceOptions.holdsFirstFrame = parser.isSet(holdFirstFrame);
    sourceOptions.dropsWhenBusy = parser.isSet(dropWhenBusy);
    sourceOptions.paddedRgba = parser.isSet(paddedRgba);
    FakeCastSource source(sourceOptions);
    QObject::connect(&source, &FakeCastSource::happened, &report);
    std::unique_ptr<FakeCastSource> scaled;
    if (parser.isSet(scaledMonitor)) {
        sourceOptions.scaled = true;
        sourceOptions.paddedRgba = false;
        sourceOptions.endsConsumersStream = parser.isSet(scaledStreamEnds);
        scaled = std::make_unique<FakeCastSource>(sourceOptions);
        QObject::connect(scaled.get(), &FakeCastSource::happened, &report);
    }
    if (!source.isConnected() || (scaled && !scaled->isConnected())) {
        report(QStringLiteral("error no PipeWire daemon"));
        return 1;
    }

    FakeCastPortalOptions portalOptions;
    portalOptions.version = parser.value(version).toUInt();
    portalOptions.cursorModes = parser.value(cursorModes).toUInt();
    portalOptions.declines = parser.isSet(decline);
    portalOptions.givesRestoreToken = !parser.isSet(noToken);
    portalOptions.holdsStart = parser.isSet(holdStart);
    portalOptions.firstRemoteDead = parser.isSet(firstRemoteDead);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeCastPortal portal(bus, source, scaled.get(), portalOptions);
    QObject::connect(&portal, &FakeCastPortal::happened, &report);
    // The sub-paths are the request and session objects.
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        report(QStringLiteral("error the portal's name is taken"));
        return 1;
    }

    Commands commands(source, scaled.get(), portal);
    report(QStringLiteral("ready"));
    return QCoreApplication::exec();
}
