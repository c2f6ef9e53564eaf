/*
 * Runs a helper program that puts a text on the X11 clipboard and ends, then checks the detached
 * keeper process it leaves behind. Most tests call keep, then read the clipboard back through
 * xclip; where the time, the property or the raw event matters, they talk to the X server directly
 * over XCB. This process makes itself a subreaper before the first test, so that keepers become
 * its children: runningKeepers finds them through /proc by that parentage, and cleanup ends and
 * reaps them between tests. The tests therefore need an X display, xclip and Linux's /proc.
 */
#include "finishedprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <array>
#include <csignal>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef KEEP_CLIPBOARD
#error "KEEP_CLIPBOARD must name the program that keeps its argument on the clipboard"
#endif

namespace {

// Bounds the waits made in this process; run applies its own limit of ten seconds to the programs
// it starts.
constexpr int ProcessTimeoutMs = 10000;
const QString Code = QStringLiteral("#12AB34");

// Returns once the started program has ended, while its keeper may live on. An engaged result only
// means a normal exit, so callers check the status as well.
std::optional<Finished> keep(const QString &text)
{
    return run(QStringLiteral(KEEP_CLIPBOARD), {text});
}

// Asks xclip to convert the clipboard to one target and print the bytes it gets; the tests take a
// non-zero status as a refusal.
std::optional<Finished> readClipboard(const QString &target)
{
    return run(QStringLiteral("xclip"),
               {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                target});
}

// The fields of /proc/PID/stat after the command name, which may itself hold spaces.
QStringList statFields(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process can end between the listing of /proc and this read. The empty list then makes the
    // caller's parent id 0, which matches no process.
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The search runs from the end because the name may hold a ')' too, and the 2 skips the
    // bracket and the space after it. Index 0 is thus the state, 1 the parent's id and 3 the
    // session's id.
    return QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2)).split(QLatin1Char(' '));
}

// The clipboard keepers that still run. Each is adopted by this test, a subreaper, as soon as
// the process that started it ends, so the test can see it and wait for its end.
QList<pid_t> runningKeepers()
{
    // The exe link in /proc names the resolved file, so the configured path needs its symbolic
    // links resolved before the two can be equal.
    const QString keeper = QFileInfo(QStringLiteral(KEEP_CLIPBOARD)).canonicalFilePath();
    QList<pid_t> keepers;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        // Drops the entries of /proc that are not processes, and keepers that belong to someone
        // else, such as a user's own or those of another test run.
        if (!isPid || statFields(pid).value(1).toInt() != getpid())
            continue;
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == keeper)
            keepers.append(pid);
    }
    return keepers;
}

// An X display on the loopback that takes connections and never answers, as a server that
// hangs does: the kernel completes each connection and nobody reads it.
class SilentDisplay
{
public:
    SilentDisplay()
    {
        // Display N listens on TCP port 6000 + N, so this tries ports 6100 to 6199 and stops at
        // the first that can be bound and listened on.
        for (int number = 100; number < 200 && !m_number; ++number) {
            // Close-on-exec keeps the programs the tests start from inheriting the listener.
            const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                && listen(listener, 8) == 0) {
                // The listener stays open as long as the object lives; once it closed, connections
                // would be refused at once instead of hanging.
                m_listener = listener;
                m_number = number;
            } else {
                close(listener);
            }
        }
    }
    ~SilentDisplay()
    {
        if (m_number)
            close(m_listener);
    }
    // A copy would close the same descriptor a second time.
    SilentDisplay(const SilentDisplay &) = delete;
    SilentDisplay &operator=(const SilentDisplay &) = delete;

    // Its DISPLAY name; nothing when no port was free.
    std::optional<QString> name() const
    {
        // The host address in front of the number makes X clients connect over TCP; a bare ":N"
        // would take them to a local socket.
        return m_number ? std::optional(QStringLiteral("127.0.0.1:%1").arg(*m_number)) : std::nullopt;
    }

private:
    int m_listener = -1;
    std::optional<int> m_number;
};

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// Gives None when the server sends no reply. XCB hands out replies allocated with malloc, hence
// std::free as the deleter here and below.
xcb_atom_t clipboardAtom(xcb_connection_t *connection)
{
    static constexpr char name[] = "CLIPBOARD";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr), &std::free);
    return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window that owns the clipboard now, or None when nobody does or no reply came. It takes two
// round trips, one for the atom and one for the owner.
xcb_window_t clipboardOwner(xcb_connection_t *connection)
{
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboardAtom(connection)),
                                      nullptr),
        &std::free);
    return owner ? owner->owner : xcb_window_t{XCB_NONE};
}

// The 0 asks the server to create a name it does not know yet, so the tests can use property names
// of their own without registering them first.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A client that asks the clipboard's owner for targets itself, as xclip would, but at the
// time and into the property the test chooses.
class Requestor
{
public:
    Requestor() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        // xcb_connect returns an object even when it fails, so the error has to be asked for.
        // m_window then stays None, which is how connected() tells the test.
        if (xcb_connection_has_error(m_connection.get()))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data;
        m_window = xcb_generate_id(m_connection.get());
        // The window is never mapped; it only holds the properties and receives the answers. An
        // input-only window must have depth 0 and border width 0.
        xcb_create_window(m_connection.get(), 0, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
    }

    bool connected() const { return m_window != XCB_NONE; }
    xcb_atom_t atom(const char *name) const { return internAtom(m_connection.get(), name); }

    // The property the owner's answer names (None for a refusal); nothing without an answer.
    std::optional<xcb_atom_t> convert(xcb_atom_t target, xcb_atom_t property, xcb_timestamp_t time)
    {
        xcb_convert_selection(m_connection.get(), m_window, clipboardAtom(m_connection.get()), target, property, time);
        // XCB buffers requests and polling for events does not send them, so without the flush the
        // owner might never be asked.
        xcb_flush(m_connection.get());
        std::optional<xcb_atom_t> answered;
        (void)QTest::qWaitFor(
            [&] {
                // Drains what has arrived so far and frees each event. An answer is recognised by
                // its type alone, not by target or time, so requests must be made one at a time.
                while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection.get())) {
                    // The owner sends it, so it carries SendEvent's bit.
                    if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY)
                        answered = reinterpret_cast<xcb_selection_notify_event_t *>(event)->property;
                    std::free(event);
                }
                return answered.has_value();
            },
            ProcessTimeoutMs);
        // Still empty when the timeout passed without an answer, which differs from an engaged
        // None, the owner's refusal.
        return answered;
    }

    // The property's type and data, as stored on the requestor's window.
    std::pair<xcb_atom_t, QByteArray> property(xcb_atom_t property) const
    {
        // The first 0 leaves the property in place, so it can be read again. The length counts
        // 4-byte units, so 1 << 20 allows 4 MiB.
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_connection.get(),
                xcb_get_property(m_connection.get(), 0, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                nullptr),
            &std::free);
        if (!reply)
            return {XCB_ATOM_NONE, {}};
        // A property that does not exist comes back as type None with no data, the same pair as
        // for a lost reply.
        return {reply->type,
                QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()))};
    }

    void setAtoms(xcb_atom_t property, xcb_atom_t type, const std::vector<xcb_atom_t> &atoms)
    {
        // Format 32 makes the server count atoms rather than bytes. The request is only queued
        // here, but the server handles one connection's requests in order, so a later convert
        // finds the list in place.
        xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, m_window, property, type, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }

private:
    Connection m_connection;
    xcb_window_t m_window = XCB_NONE;
};

// The atoms as they lie in memory, which is also how XCB returns the data of a format 32 property,
// so the two can be compared byte for byte.
QByteArray atomBytes(const std::vector<xcb_atom_t> &atoms)
{
    return QByteArray(reinterpret_cast<const char *>(atoms.data()), qsizetype(atoms.size() * sizeof(xcb_atom_t)));
}

} // namespace

// The code a one-shot pick puts on the X11 clipboard stays there after the program has
// ended: its detached owner answers for it until another client takes the clipboard.
class TestClipboardKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first keeper is started: without it an orphaned keeper would go to
        // another parent, and neither runningKeepers nor waitpid would reach it. A failure in this
        // function stops the whole run before any test.
        QVERIFY2(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0, "cannot adopt the keepers");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is missing");
        QVERIFY2(m_silentDisplay.name(), "no loopback port for a silent display is free");
    }

    // Each test starts with no keeper of an earlier one.
    void cleanup()
    {
        // Qt Test calls this after each data row, also after a failed one, so an early return from
        // a test leaves no keeper for the next.
        for (const pid_t keeper : runningKeepers()) {
            kill(keeper, SIGTERM);
            // Waits for the end as well as reaping the process, so the next test cannot count a
            // keeper that is still shutting down.
            waitpid(keeper, nullptr, 0);
        }
    }

    // Qt Test pairs this with the test by the _data suffix and runs the test once for each row,
    // each time with a fresh keeper.
    void textReadsBackAfterTheProgramEnded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("UTF8_STRING") << Code << "UTF8_STRING" << Code.toUtf8();
        QTest::newRow("text/plain;charset=utf-8") << Code << "text/plain;charset=utf-8" << Code.toUtf8();
        QTest::newRow("TEXT") << Code << "TEXT" << Code.toUtf8();
        QTest::newRow("STRING") << Code << "STRING" << Code.toUtf8();
        // STRING is Latin-1 by the conventions; the others carry UTF-8.
        QTest::newRow("UTF8_STRING beyond ASCII")
            << QStringLiteral("120°") << "UTF8_STRING" << QByteArray("120\xc2\xb0");
        // The degree sign U+00B0 is the two bytes c2 b0 in UTF-8 but the single byte b0 in
        // Latin-1.
        QTest::newRow("STRING beyond ASCII") << QStringLiteral("120°") << "STRING" << QByteArray("120\xb0");
    }

    void textReadsBackAfterTheProgramEnded()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        QFETCH(QByteArray, expected);
        const std::optional<Finished> kept = keep(text);
        QVERIFY(kept);
        QVERIFY2(kept->status == 0, kept->error.constData());
        QCOMPARE(kept->output, text.toUtf8() + '\n');

        const std::optional<Finished> pasted = readClipboard(target);
        QVERIFY(pasted);
        QVERIFY2(pasted->status == 0, pasted->error.constData());
        // The whole output is compared, so the newline that the program prints after the text must
        // not have reached the clipboard.
        QCOMPARE(pasted->output, expected);
    }

    void offersTheTextTargets()
    {
        const std::optional<Finished> kept = keep(Code);
        QVERIFY(kept && kept->status == 0);
        const std::optional<Finished> targets = readClipboard(QStringLiteral("TARGETS"));
        QVERIFY(targets && targets->status == 0);
        const QStringList names = QString::fromLatin1(targets->output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QSet<QString> expected{"TARGETS", "MULTIPLE", "TIMESTAMP", "UTF8_STRING", "text/plain;charset=utf-8",
                                     "TEXT",    "STRING"};
        // Compared as sets because the order of the targets carries no meaning; a missing target
        // fails, and so does an extra one.
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()), expected);
    }

    void refusesOtherTargetsAndKeepsServing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("image/png") << "image/png";
        QTest::newRow("text/html") << "text/html";
    }

    void refusesOtherTargetsAndKeepsServing()
    {
        QFETCH(QString, target);
        const std::optional<Finished> kept = keep(Code);
        QVERIFY(kept && kept->status == 0);
        const std::optional<Finished> refused = readClipboard(target);
        QVERIFY(refused);
        QVERIFY(refused->status != 0);
        QCOMPARE(refused->output, QByteArray());

        // A second read from the same keeper shows that the refusal neither ended it nor spoiled
        // its text.
        const std::optional<Finished> pasted = readClipboard(QStringLiteral("UTF8_STRING"));
        QVERIFY(pasted && pasted->status == 0);
        QCOMPARE(pasted->output, Code.toUtf8());
        QCOMPARE(runningKeepers().size(), 1);
    }

    void requestsAreAnsweredByTheConventions_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("intoTheTarget");
        QTest::addColumn<bool>("answered");
        QTest::newRow("at the time it took the clipboard") << "since" << false << true;
        QTest::newRow("made before it took the clipboard") << "before" << false << false;
        // Clients older than the conventions name no property: the target is the property.
        QTest::newRow("no property, into the target") << "now" << true << true;
    }

    // Asked for UTF8_STRING at a time and into a property of the test's choosing.
    void requestsAreAnsweredByTheConventions()
    {
        QFETCH(QString, asked);
        QFETCH(bool, intoTheTarget);
        QFETCH(bool, answered);
        const std::optional<Finished> kept = keep(Code);
        QVERIFY(kept && kept->status == 0);
        Requestor requestor;
        QVERIFY(requestor.connected());
        const xcb_atom_t utf8 = requestor.atom("UTF8_STRING");
        // The property the answer is expected to name. Without a property in the request that is
        // the target's own atom, so UTF8_STRING serves as both.
        const xcb_atom_t into = intoTheTarget ? utf8 : requestor.atom("PIGMORA_TEST_TEXT");

        xcb_timestamp_t time = XCB_CURRENT_TIME;
        if (asked != QLatin1String("now")) {
            const xcb_atom_t timestamp = requestor.atom("TIMESTAMP");
            // The owner reports when it took the clipboard through the TIMESTAMP target, and the
            // answer must name the property it was given.
            QCOMPARE(requestor.convert(timestamp, timestamp, XCB_CURRENT_TIME), std::optional(timestamp));
            const QByteArray since = requestor.property(timestamp).second;
            // Checked before the copy below, which reads exactly this many bytes.
            QCOMPARE(since.size(), qsizetype(sizeof time));
            std::memcpy(&time, since.constData(), sizeof time);
            // One tick is enough to cross the border: had the keeper taken the clipboard at 5000,
            // a request at 5000 is answered and one at 4999 refused.
            if (asked == QLatin1String("before"))
                --time;
        }
        const std::optional<xcb_atom_t> property =
            requestor.convert(utf8, intoTheTarget ? xcb_atom_t{XCB_ATOM_NONE} : into, time);
        QVERIFY2(property, "no answer");
        // A refusal is an answer too, one that names None, so it must arrive just as a granted
        // request does.
        QCOMPARE(*property, answered ? into : xcb_atom_t{XCB_ATOM_NONE});
        if (answered)
            QCOMPARE(requestor.property(into), std::make_pair(utf8, Code.toUtf8()));
    }

    // ICCCM 2.6.2: every owner answers MULTIPLE, each listed pair on its own, and marks the
    // pairs it refused with None.
    void multipleAnswersEachPair()
    {
        const std::optional<Finished> kept = keep(Code);
        QVERIFY(kept && kept->status == 0);
        Requestor requestor;
        QVERIFY(requestor.connected());
        const xcb_atom_t utf8 = requestor.atom("UTF8_STRING");
        const xcb_atom_t png = requestor.atom("image/png");
        const xcb_atom_t first = requestor.atom("PIGMORA_TEST_FIRST");
        const xcb_atom_t second = requestor.atom("PIGMORA_TEST_SECOND");
        const xcb_atom_t third = requestor.atom("PIGMORA_TEST_THIRD");
        const xcb_atom_t pairs = requestor.atom("PIGMORA_TEST_PAIRS");
        const xcb_atom_t atomPair = requestor.atom("ATOM_PAIR");
        // The list alternates target and property. The target to be refused stands in the middle,
        // so the third pair shows that a refusal does not stop the rest.
        requestor.setAtoms(pairs, atomPair, {utf8, first, png, second, XCB_ATOM_STRING, third});

        QCOMPARE(requestor.convert(requestor.atom("MULTIPLE"), pairs, XCB_CURRENT_TIME), std::optional(pairs));
        QCOMPARE(requestor.property(first), std::make_pair(utf8, Code.toUtf8()));
        // Nothing was stored for the refused pair, so its property does not exist.
        QCOMPARE(requestor.property(second).first, xcb_atom_t{XCB_ATOM_NONE});
        QCOMPARE(requestor.property(third), std::make_pair(xcb_atom_t{XCB_ATOM_STRING}, Code.toUtf8()));
        // The owner rewrites the list in place: only the refused pair's property turns to None,
        // and the other five atoms and the type stay as they were.
        QCOMPARE(requestor.property(pairs),
                 std::make_pair(atomPair, atomBytes({utf8, first, png, XCB_ATOM_NONE, XCB_ATOM_STRING, third})));

        // Its list is in the property, so a request without one is refused.
        QCOMPARE(requestor.convert(requestor.atom("MULTIPLE"), XCB_ATOM_NONE, XCB_CURRENT_TIME),
                 std::optional(xcb_atom_t{XCB_ATOM_NONE}));
    }

    void sizeLimitIsOneRequestOfTheServers_data()
    {
        QTest::addColumn<int>("beyondTheLargest");
        QTest::newRow("largest text that fits") << 0;
        QTest::newRow("one byte more") << 1;
    }

    // A text must fit the one ChangeProperty request that stores it: 6 words before the data,
    // and 1 more for a big request's length.
    void sizeLimitIsOneRequestOfTheServers()
    {
        QFETCH(int, beyondTheLargest);
        const Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
        QVERIFY(!xcb_connection_has_error(connection.get()));
        // The server's limit counts 4-byte words and includes the 7 words before the data. A limit
        // of 65535 words, for example, leaves 65528 * 4 = 262112 bytes of text.
        const qsizetype largest = (qsizetype(xcb_get_maximum_request_length(connection.get())) - 7) * 4;
        // The letter takes one byte in UTF-8, so the size in bytes is also the length of the text.
        const QByteArray text(largest + beyondTheLargest, 'a');

        const std::optional<Finished> kept = run(QStringLiteral(KEEP_CLIPBOARD), {QStringLiteral("-")}, text);
        QVERIFY(kept);
        if (beyondTheLargest > 0) {
            QCOMPARE(kept->status, 1);
            // Checking the message too keeps another failure with status 1 from passing for the
            // size limit.
            QVERIFY2(QString::fromUtf8(kept->error).contains(QStringLiteral("текст длиннее")), kept->error.constData());
            return;
        }
        QVERIFY2(kept->status == 0, kept->error.constData());
        const std::optional<Finished> pasted = readClipboard(QStringLiteral("UTF8_STRING"));
        QVERIFY(pasted && pasted->status == 0);
        // Reports only the size on failure, since the text itself can run to megabytes.
        QVERIFY2(pasted->output == text, qPrintable(QString::number(pasted->output.size())));
    }

    void anotherOwnerEndsTheKeeper()
    {
        const std::optional<Finished> kept = keep(Code);
        QVERIFY(kept && kept->status == 0);
        const QList<pid_t> keepers = runningKeepers();
        QCOMPARE(keepers.size(), 1);

        // Without -o, xclip takes the clipboard with its standard input and leaves a process
        // behind to serve it. That process is no keeper to runningKeepers, because its executable
        // differs.
        const std::optional<Finished> taken =
            run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")}, "other");
        QVERIFY(taken && taken->status == 0);
        int status = -1;
        // Polls with WNOHANG so that a keeper that stays on fails the test after the timeout
        // instead of blocking it. The successful call also reaps the keeper, leaving cleanup
        // nothing to end.
        QVERIFY(QTest::qWaitFor([&] { return waitpid(keepers.first(), &status, WNOHANG) == keepers.first(); },
                                ProcessTimeoutMs));
        // An ordinary exit with status 0 shows that the keeper left by itself and was not killed
        // by a signal.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);

        // The new owner's text must still be there, so the keeper's end has not cleared the
        // clipboard.
        const std::optional<Finished> pasted = readClipboard(QStringLiteral("UTF8_STRING"));
        QVERIFY(pasted && pasted->status == 0);
        QCOMPARE(pasted->output, QByteArray("other"));
    }

    // Holding a descriptor of the program's would keep its X connection (its grab, its
    // windows) alive, or a terminal's session, for as long as the keeper runs.
    void keeperIsDetachedAndHoldsOnlyItsOwnConnection()
    {
        const std::optional<Finished> kept = keep(Code);
        QVERIFY(kept && kept->status == 0);
        const QList<pid_t> keepers = runningKeepers();
        QCOMPARE(keepers.size(), 1);
        const pid_t keeper = keepers.first();

        const QString descriptors = QStringLiteral("/proc/%1/fd").arg(keeper);
        QStringList sockets;
        // The links of open sockets lead to no file, and QDir lists such entries only with the
        // System filter.
        for (const QString &entry : QDir(descriptors).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            // Qt returns a link's target as an absolute path, so "socket:[N]" appears to lie in
            // the fd folder; fileName below cuts it back to the bare name.
            const QString target = QFile::symLinkTarget(descriptors + QLatin1Char('/') + entry);
            if (entry.toInt() <= STDERR_FILENO)
                QCOMPARE(target, QStringLiteral("/dev/null"));
            else
                sockets.append(QFileInfo(target).fileName());
        }
        // Beyond the three standard descriptors one may remain, the keeper's own connection to the
        // X server.
        QCOMPARE(sockets.size(), 1);
        QVERIFY2(sockets.first().startsWith(QLatin1String("socket:")), qPrintable(sockets.first()));

        // A session of its own, not led by itself, so it never gets a terminal back.
        const QStringList fields = statFields(keeper);
        QVERIFY(fields.value(3).toInt() != getsid(0));
        QVERIFY(fields.value(3).toInt() != keeper);
    }

    void pipelineReadingTheOutputEnds()
    {
        // A runtime folder of its own keeps Qt's warning about a missing one out of the output.
        QTemporaryDir runtimeDir;
        QVERIFY(runtimeDir.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        // A keeper that held on to any of the three descriptors would keep cat waiting for the end
        // of its input, and run would give up after ten seconds.
        const std::optional<Finished> piped = runIntoPipe(QStringLiteral(KEEP_CLIPBOARD), Code, environment);
        QVERIFY2(piped, "the pipeline did not end");
        // This is the status of cat, the last command of the pipeline. The output below is what
        // shows that the program itself worked, and as its error output goes there too, a stray
        // warning would fail the comparison.
        QCOMPARE(piped->status, 0);
        QCOMPARE(piped->output, Code.toUtf8() + '\n');
    }

    // Another client's SendEvent can forge any event; only the server's own clear ends the keeper.
    void forgedSelectionClearLeavesTheKeeperServing()
    {
        const std::optional<Finished> kept = keep(Code);
        QVERIFY(kept && kept->status == 0);
        const Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
        QVERIFY(!xcb_connection_has_error(connection.get()));
        const xcb_window_t owner = clipboardOwner(connection.get());
        QVERIFY(owner != XCB_NONE);

        xcb_selection_clear_event_t clear{};
        // The type is set plainly, as in a genuine clear. The server adds the SendEvent bit when
        // it passes the event on, and by that bit the keeper can tell the two apart.
        clear.response_type = XCB_SELECTION_CLEAR;
        clear.time = XCB_CURRENT_TIME;
        clear.owner = owner;
        clear.selection = clipboardAtom(connection.get());
        // SendEvent always takes 32 bytes and the clear event's struct is shorter, so it is copied
        // into a zeroed buffer of full size.
        std::array<char, 32> event{};
        std::memcpy(event.data(), &clear, sizeof clear);
        // With an empty event mask the server delivers the event to the client that created the
        // window, here the keeper.
        xcb_send_event(connection.get(), 0, owner, XCB_EVENT_MASK_NO_EVENT, event.data());
        // A round trip: the keeper has the forged event before xclip asks for the text.
        std::free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));

        const std::optional<Finished> pasted = readClipboard(QStringLiteral("UTF8_STRING"));
        QVERIFY(pasted && pasted->status == 0);
        QCOMPARE(pasted->output, Code.toUtf8());
        QCOMPARE(runningKeepers().size(), 1);
    }

    void unreachableDisplayIsReported_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("message");
        // The two rows fail differently: here connecting fails outright, while the silent display
        // accepts the connection and only a time limit in the program can end the wait.
        QTest::newRow("no server") << ":4242" << QStringLiteral("нет связи с X-сервером «:4242»");
        const QString silent = m_silentDisplay.name().value_or(QString());
        QTest::newRow("server that never answers") << silent << QStringLiteral("X-сервер «%1» не ответил").arg(silent);
    }

    // The command reports the failure in bounded time and leaves no keeper behind.
    void unreachableDisplayIsReported()
    {
        QFETCH(QString, display);
        QFETCH(QString, message);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the Qt application start without a display, so the failure
        // reported is that of putting the text on the clipboard.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const std::optional<Finished> kept = run(QStringLiteral(KEEP_CLIPBOARD), {Code}, {}, environment);
        // An empty result here means the program outlasted the ten seconds of run, which is the
        // bound this test sets.
        QVERIFY2(kept, "the program did not end");
        QCOMPARE(kept->status, 1);
        QVERIFY2(QString::fromUtf8(kept->error).contains(message), kept->error.constData());
        // Polled, because a keeper process that was already started may end a little later than
        // the program.
        QTRY_VERIFY_WITH_TIMEOUT(runningKeepers().isEmpty(), ProcessTimeoutMs);
    }

private:
    // Lives as long as the test object, so the port checked in initTestCase is still held when the
    // last test connects to it.
    SilentDisplay m_silentDisplay;
};

// The guiless main gives the test an event loop but no GUI application, so Qt in this process
// opens no display and has no part in the clipboard.
QTEST_GUILESS_MAIN(TestClipboardKeeper)
#include "tst_clipboardkeeper.moc"
