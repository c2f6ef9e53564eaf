#include "colour/codeformats.h"
#include "rootpattern.h"
#include "visualpixels.h"

#include <QAbstractNativeEventFilter>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <xcb/xfixes.h>

#include <array>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Collects the startup notification messages that reach the root window.
class StartupMessages : public QAbstractNativeEventFilter
{
public:
    QByteArray text;

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (client->format == 8)
            text.append(reinterpret_cast<const char *>(client->data.data8), 20);
        return false;
    }
};

// Counts the changes of the pointer's picture on the test's X server, every one however
// brief, through a connection of its own.
class CursorChanges
{
public:
    CursorChanges() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        xcb_connection_t *c = m_connection.get();
        free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
        m_notify = xcb_get_extension_data(c, &xcb_xfixes_id)->first_event + XCB_XFIXES_CURSOR_NOTIFY;
        xcb_xfixes_select_cursor_input(c, visualpixels::firstScreen(c)->root,
                                       XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
        visualpixels::sync(c);
    }

    // The changes since the last call.
    int take()
    {
        xcb_connection_t *c = m_connection.get();
        visualpixels::sync(c);
        int changes = 0;
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == m_notify)
                ++changes;
            free(event);
        }
        return changes;
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    uint8_t m_notify = 0;
};

// A window without pixels of its own under the pointer, that counts the presses and
// releases of mouse buttons it is sent, through a connection of its own.
class ButtonWitness
{
public:
    explicit ButtonWitness(const QRect &place) : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        xcb_connection_t *c = m_connection.get();
        m_window = xcb_generate_id(c);
        const uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, visualpixels::firstScreen(c)->root,
                          static_cast<int16_t>(place.x()), static_cast<int16_t>(place.y()),
                          static_cast<uint16_t>(place.width()), static_cast<uint16_t>(place.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(c, m_window);
        visualpixels::sync(c);
    }

    ~ButtonWitness()
    {
        xcb_destroy_window(m_connection.get(), m_window);
        visualpixels::sync(m_connection.get());
    }

    int buttonEvents()
    {
        xcb_connection_t *c = m_connection.get();
        visualpixels::sync(c);
        int events = 0;
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE)
                ++events;
            free(event);
        }
        return events;
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_window = XCB_NONE;
};

} // namespace

// `pigmora --pick` on the X server of with-xvfb.sh, whose root shows a picture that names
// every pixel: the command is run as a user runs it, the pointer is put where the user would
// put it, and the click comes through XTEST as from the mouse.
class TestPickCommand : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QProcess> pick;

    static void clearSettings() { QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora")).clear(); }

    // On the test's own server unless `display` names another.
    static void xdotool(const QStringList &arguments, const QString &display = {})
    {
        if (display.isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
        else
            QCOMPARE(QProcess::execute(QStringLiteral("env"),
                                       QStringList{QStringLiteral("DISPLAY=") + display, QStringLiteral("xdotool")}
                                           + arguments),
                     0);
    }

    // True while some client holds the pointer of the server `c` is connected to: a grab of
    // our own is refused then.
    static bool pointerHeldElsewhere(xcb_connection_t *c = rootpattern::connection())
    {
        std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> reply(
            xcb_grab_pointer_reply(c,
                                   xcb_grab_pointer(c, 0, visualpixels::firstScreen(c)->root, 0, XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr),
            &std::free);
        if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
            xcb_flush(c);
            return false;
        }
        return true;
    }

    static QProcessEnvironment environmentWith(const QStringList &variables)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        return environment;
    }

    // Starts the command, with these variables added to the environment, and waits until it
    // has the pointer of the server `server` is connected to.
    void startPick(const QStringList &arguments, const QStringList &variables = {},
                   xcb_connection_t *server = rootpattern::connection())
    {
        startPreparedPick(std::make_unique<QProcess>(), arguments, variables, server);
    }

    // The same in a process whose channels are set up already.
    void startPreparedPick(std::unique_ptr<QProcess> process, const QStringList &arguments,
                           const QStringList &variables = {}, xcb_connection_t *server = rootpattern::connection())
    {
        pick = std::move(process);
        pick->setProcessEnvironment(environmentWith(variables));
        pick->start(QStringLiteral(PIGMORA_PROGRAM), QStringList{QStringLiteral("--pick")} + arguments);
        QVERIFY(pick->waitForStarted());
        QVERIFY(QTest::qWaitFor([server] { return pointerHeldElsewhere(server); }, 20000));
    }

    // Waits for the command's end; gives what it wrote on standard error.
    QByteArray finishPick(int status, const QByteArray &printed)
    {
        const bool finished = pick->waitForFinished(20000);
        const QByteArray errors = pick->readAllStandardError();
        [&] {
            QVERIFY(finished);
            QCOMPARE(pick->exitStatus(), QProcess::NormalExit);
            QVERIFY2(pick->exitCode() == status, errors.constData());
            QCOMPARE(pick->readAllStandardOutput(), printed);
            QVERIFY(!pointerHeldElsewhere());
        }();
        return errors;
    }

    static xcb_window_t clipboardOwner()
    {
        xcb_connection_t *c = rootpattern::connection();
        static const char name[] = "CLIPBOARD";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &std::free);
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE}),
                                          nullptr),
            &std::free);
        return owner ? owner->owner : xcb_window_t{XCB_NONE};
    }

    static bool windowExists(xcb_window_t window)
    {
        xcb_connection_t *c = rootpattern::connection();
        xcb_generic_error_t *error = nullptr;
        std::free(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
        std::free(error);
        return !error;
    }

    // The mapped windows on the root, ours among them if any.
    static int viewableWindows()
    {
        xcb_connection_t *c = rootpattern::connection();
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, rootpattern::root()), nullptr), &std::free);
        int viewable = 0;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), &std::free);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                ++viewable;
        }
        return viewable;
    }

    // The pointer's picture as the X server shows it, with its hot spot.
    static QImage pointerPicture(QPoint *hotSpot)
    {
        xcb_connection_t *c = rootpattern::connection();
        free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
        std::unique_ptr<xcb_xfixes_get_cursor_image_reply_t, decltype(&std::free)> reply(
            xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr), &std::free);
        if (!reply)
            return {};
        *hotSpot = QPoint(reply->xhot, reply->yhot);
        QImage image(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
        const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(pixels + y * image.width(), image.width(), reinterpret_cast<uint32_t *>(image.scanLine(y)));
        return image;
    }

    static QByteArray codeLine(int formatIndex, QRgb pixel)
    {
        return QByteArray::fromStdString(
                   pigmora::colorCodeText(formatIndex, pigmora::packColor(qRed(pixel), qGreen(pixel), qBlue(pixel))))
            + '\n';
    }

private Q_SLOTS:
    void initTestCase() { rootpattern::paint(); }

    // Where no application may read the screen, the desktop's own picker picks through the
    // portal (a fake one here, on the private session bus of with-xvfb.sh --session-bus).
    void portalPicks_data()
    {
        QTest::addColumn<QStringList>("portal");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("picked") << QStringList{"2", "0.2,0.4,0.6"} << 0 << QByteArray("51,102,153\n") << QByteArray();
        QTest::newRow("cancelled") << QStringList{"2", "cancel"} << 1 << QByteArray() << QByteArray();
        QTest::newRow("no portal") << QStringList() << 1 << QByteArray()
                                   << QStringLiteral("портал рабочего стола не найден").toUtf8();
    }

    void portalPicks()
    {
        QFETCH(QStringList, portal);
        QFETCH(int, status);
        QFETCH(QByteArray, printed);
        QFETCH(QByteArray, error);
        QProcess fakePortal;
        if (!portal.isEmpty()) {
            fakePortal.start(QStringLiteral(FAKE_PORTAL), portal);
            QVERIFY(fakePortal.waitForStarted());
            QVERIFY(QTest::qWaitFor([&] { return fakePortal.readAllStandardOutput().contains("ready"); }));
        }
        pick = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PIGMORA_SCREEN_BACKEND"), QStringLiteral("portal"));
        pick->setProcessEnvironment(environment);
        pick->start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--pick"), QStringLiteral("--format=rgb")});
        const QByteArray errors = finishPick(status, printed);
        QVERIFY2(errors.contains(error), errors.constData());
        fakePortal.kill();
        fakePortal.waitForFinished();
    }

    void init() { clearSettings(); }

    void cleanup()
    {
        if (pick && pick->state() != QProcess::NotRunning) {
            pick->kill();
            pick->waitForFinished();
        }
        pick.reset();
        // A failed check may have left the keyboard held by the test.
        xcb_ungrab_keyboard(rootpattern::connection(), XCB_CURRENT_TIME);
        xcb_flush(rootpattern::connection());
    }

    // The click prints the code of the device pixel under the pointer, black where no
    // monitor shows the root; formats by name, the stored one, or HTML.
    void clickPrintsThePixelsCode_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("storedFormat");
        QTest::addColumn<int>("formatIndex");

        constexpr int nothingStored = -2;
        QTest::newRow("middle of A, HTML when nothing is stored")
            << QPoint(400, 300) << QStringList() << nothingStored << 0;
        QTest::newRow("first pixel, rgb") << QPoint(0, 0) << QStringList{"--format", "rgb"} << nothingStored << 4;
        QTest::newRow("last pixel of A, CMYK")
            << QPoint(799, 599) << QStringList{"--format", "CMYK"} << nothingStored << 9;
        QTest::newRow("last pixel of B, the stored HSL") << QPoint(1439, 579) << QStringList() << 6 << 6;
        QTest::newRow("--format wins over the stored one")
            << QPoint(800, 100) << QStringList{"--format", "delphi"} << 6 << 1;
        QTest::newRow("window never chose a format") << QPoint(801, 101) << QStringList() << -1 << 0;
        QTest::newRow("gap above B is black") << QPoint(1000, 50) << QStringList{"--format", "cpp"} << 6 << 3;
        QTest::newRow("last pixel of the root, below B, is black")
            << QPoint(1439, 599) << QStringList() << nothingStored << 0;
    }

    void clickPrintsThePixelsCode()
    {
        QFETCH(QPoint, pixel);
        QFETCH(QStringList, arguments);
        QFETCH(int, storedFormat);
        QFETCH(int, formatIndex);
        if (storedFormat != -2)
            QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora"))
                .setValue(QStringLiteral("cbxDisplay_ItemIndex"), QString::number(storedFormat));

        startPick(arguments);
        rootpattern::warpPointer(pixel.x(), pixel.y());
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        finishPick(0, codeLine(formatIndex, rootpattern::expectedAt(pixel.x(), pixel.y())));
    }

    // The press picks the pixel it happened on, though the hand moves on before the program
    // reads it: the command is stopped while the press and the move after it reach the
    // server, so it finds both waiting.
    void pressWhileMovingPicksThePressedPixel()
    {
        const QPoint pixel(400, 300);
        startPick({});
        rootpattern::warpPointer(pixel.x() - 20, pixel.y());
        QVERIFY(::kill(pid_t(pick->processId()), SIGSTOP) == 0);
        xdotool({QStringLiteral("mousemove"), QString::number(pixel.x()), QString::number(pixel.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                 QString::number(pixel.x() + 3), QString::number(pixel.y()), QStringLiteral("mouseup"),
                 QStringLiteral("1")});
        QVERIFY(::kill(pid_t(pick->processId()), SIGCONT) == 0);
        finishPick(0, codeLine(0, rootpattern::expectedAt(pixel.x(), pixel.y())));
    }

    void clickPrintsTheServersColourAtAnyDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("16 bits, 5-6-5") << 16;
        QTest::newRow("30 bits, 10 per channel") << 30;
    }

    // On a root of fewer or more bits than 24 the click prints the colour the X server itself
    // reports for the pixel. The server is one of this test's own, started at that depth.
    void clickPrintsTheServersColourAtAnyDepth()
    {
        QFETCH(int, depth);
        QProcess server;
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("640x480x%1").arg(depth), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")});
        QVERIFY(server.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return server.canReadLine(); }, 20000));
        const QString display = QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
            xcb_connect(display.toLatin1().constData(), nullptr), &xcb_disconnect);
        xcb_connection_t *c = connection.get();
        QVERIFY(!xcb_connection_has_error(c));
        const xcb_screen_t *screen = visualpixels::firstScreen(c);
        QCOMPARE(int(screen->root_depth), depth);
        const uint32_t pixel = visualpixels::stepsBelowTheTop(visualpixels::rootVisual(screen), 3);
        visualpixels::paint(c, pixel);

        startPick({QStringLiteral("--format"), QStringLiteral("rgb")},
                  {QStringLiteral("DISPLAY=") + display, QStringLiteral("QT_QPA_PLATFORM=xcb")}, c);
        xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, 320, 240);
        visualpixels::sync(c);
        xdotool({QStringLiteral("click"), QStringLiteral("1")}, display);
        finishPick(0, codeLine(4, visualpixels::serverColour(c, pixel)));
        server.terminate();
        server.waitForFinished();
    }

    // --copy leaves the code on the clipboard once the command has returned, held by a
    // process of its own until another client takes the clipboard.
    void copyOutlivesTheCommand()
    {
        startPick({QStringLiteral("--copy"), QStringLiteral("--format"), QStringLiteral("hsv")});
        rootpattern::warpPointer(640, 480);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        const QByteArray code = codeLine(7, rootpattern::expectedAt(640, 480));
        finishPick(0, code);

        const xcb_window_t keeper = clipboardOwner();
        QVERIFY(keeper != XCB_NONE);
        QProcess paste;
        paste.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        QVERIFY(paste.waitForFinished());
        QCOMPARE(paste.readAllStandardOutput() + '\n', code);
        // The keeper's window goes with its connection once another client takes the
        // clipboard.
        QProcess take;
        take.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-loops", "1"});
        take.write("other");
        take.closeWriteChannel();
        QVERIFY(QTest::qWaitFor([keeper] { return !windowExists(keeper); }));
        take.kill();
        take.waitForFinished();
    }

    void unprintableCodeStaysOnTheClipboard_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("reason");
        // Each row picks a pixel of its own, so no earlier row's code can pass for its copy.
        QTest::newRow("| true") << "| true" << QPoint(120, 80) << QStringLiteral("программа, читавшая вывод");
        QTest::newRow(">/dev/full") << ">/dev/full" << QPoint(500, 450) << QStringLiteral("на устройстве нет места");
        QTest::newRow(">&-") << ">&-" << QPoint(1200, 200) << QStringLiteral("стандартный вывод закрыт");
    }

    // A code that cannot be written to standard output is reported with status 1, and --copy
    // has left it on the clipboard all the same.
    void unprintableCodeStaysOnTheClipboard()
    {
        QFETCH(QString, output);
        QFETCH(QPoint, pixel);
        QFETCH(QString, reason);
        auto process = std::make_unique<QProcess>();
        if (output == QLatin1String("| true")) {
            // A pipe whose reader has ended, as `true` ends at once.
            process->setChildProcessModifier([] {
                std::array<int, 2> ends{};
                if (pipe(ends.data()) == 0) {
                    dup2(ends[1], STDOUT_FILENO);
                    close(ends[0]);
                    close(ends[1]);
                }
            });
        } else if (output == QLatin1String(">/dev/full")) {
            process->setStandardOutputFile(QStringLiteral("/dev/full"));
        } else {
            process->setChildProcessModifier([] { close(STDOUT_FILENO); });
        }
        startPreparedPick(std::move(process), {QStringLiteral("--copy")});
        // Else a file or connection opened later would take its number, and the code with it.
        if (output == QLatin1String(">&-"))
            QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/1").arg(pick->processId())),
                     QStringLiteral("/dev/null"));
        rootpattern::warpPointer(pixel.x(), pixel.y());
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        const QString errors = QString::fromUtf8(finishPick(1, {}));
        QVERIFY2(errors.contains(QStringLiteral("pigmora: Код не выведен: ") + reason), qPrintable(errors));

        QProcess paste;
        paste.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        QVERIFY(paste.waitForFinished());
        QCOMPARE(paste.readAllStandardOutput() + '\n', codeLine(0, rootpattern::expectedAt(pixel.x(), pixel.y())));
    }

    void secondPickEndsAtOnce_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::newRow("lock in the runtime folder") << QStringList();
        QTest::newRow("no runtime folder, lock in /tmp") << QStringList{"XDG_RUNTIME_DIR="};
    }

    // A held hotkey starts the command once per key repeat: while one pick runs, the others
    // end with status 1 before they show anything, and the first picks undisturbed.
    void secondPickEndsAtOnce()
    {
        QFETCH(QStringList, variables);
        startPick({}, variables);
        QProcess second;
        second.setProcessEnvironment(environmentWith(variables));
        second.start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--pick"), QStringLiteral("--copy")});
        QVERIFY2(second.waitForFinished(10000), "the second pick still runs");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        // Said for what it is, not as a grab that another program holds.
        const QString said = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("pigmora: цвет уже выбирается")), qPrintable(said));

        rootpattern::warpPointer(400, 300);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        finishPick(0, codeLine(0, rootpattern::expectedAt(400, 300)));
    }

    // In a shared /tmp another user may plant the lock file and hold it to stop our picks: such
    // a lock is not ours to honour, also for root, whom the file's mode does not stop.
    void anotherUsersLockIsIgnored()
    {
        if (geteuid() != 0)
            QSKIP("only root can give the lock file to another user");
        const QByteArray path =
            "/tmp/pigmora-pick-" + QByteArray::number(getuid()) + '-' + qgetenv("DISPLAY") + ".lock";
        const int planted = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(planted >= 0);
        const auto unplant = qScopeGuard([&] {
            close(planted);
            unlink(path.constData());
        });
        constexpr uid_t nobody = 65534;
        QCOMPARE(fchown(planted, nobody, nobody), 0);
        QCOMPARE(flock(planted, LOCK_EX | LOCK_NB), 0);

        startPick({}, {QStringLiteral("XDG_RUNTIME_DIR=")});
        rootpattern::warpPointer(400, 300);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        finishPick(0, codeLine(0, rootpattern::expectedAt(400, 300)));
    }

    // Qt's scale factors change nothing: the pick works in the X server's device pixels.
    void exactAtEveryScaleFactor_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("factor 2") << QStringList{"QT_SCALE_FACTOR=2"} << QPoint(1439, 579);
        QTest::newRow("factor 1.5 on B") << QStringList{"QT_SCREEN_SCALE_FACTORS=A=1;B=1.5"} << QPoint(1001, 333);
        QTest::newRow("desktop at 144 dpi") << QStringList{"QT_FONT_DPI=144"} << QPoint(799, 599);
    }

    void exactAtEveryScaleFactor()
    {
        QFETCH(QStringList, variables);
        QFETCH(QPoint, pixel);
        startPick({}, variables);
        rootpattern::warpPointer(pixel.x(), pixel.y());
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        finishPick(0, codeLine(0, rootpattern::expectedAt(pixel.x(), pixel.y())));
    }

    // A WAYLAND_DISPLAY that nothing answers on is left over from another session: the X
    // server is the desktop, and the pick reads it.
    void staleWaylandDisplayPicksThroughX11()
    {
        startPick({}, {QStringLiteral("WAYLAND_DISPLAY=pigmora-gone-0")});
        rootpattern::warpPointer(400, 300);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        finishPick(0, codeLine(0, rootpattern::expectedAt(400, 300)));
    }

    void pickThatCannotBeginSaysWhy_data()
    {
        QTest::addColumn<QString>("heldByTheTest");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("message");
        const QString held = QStringLiteral("другая программа держит указатель или клавиатуру");
        QTest::newRow("pointer held by another client") << QStringLiteral("pointer") << QStringList() << held;
        QTest::newRow("keyboard held by another client") << QStringLiteral("keyboard") << QStringList() << held;
    }

    // A pick that cannot begin says why in Russian, and the pointer never shows the lens
    // meanwhile, not even for a moment between refused grabs.
    void pickThatCannotBeginSaysWhy()
    {
        QFETCH(QString, heldByTheTest);
        QFETCH(QStringList, variables);
        QFETCH(QString, message);
        xcb_connection_t *c = rootpattern::connection();
        rootpattern::warpPointer(400, 300);
        CursorChanges cursorChanges;
        bool held = true;
        if (heldByTheTest == QLatin1String("pointer")) {
            std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> reply(
                xcb_grab_pointer_reply(c,
                                       xcb_grab_pointer(c, 0, rootpattern::root(), 0, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                       nullptr),
                &std::free);
            held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        } else if (heldByTheTest == QLatin1String("keyboard")) {
            std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
                xcb_grab_keyboard_reply(c,
                                        xcb_grab_keyboard(c, 0, rootpattern::root(), XCB_CURRENT_TIME,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                        nullptr),
                &std::free);
            held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        }
        QVERIFY(held);
        cursorChanges.take();

        pick = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        pick->setProcessEnvironment(environment);
        pick->start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--pick")});
        const bool finished = pick->waitForFinished(20000);
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        QVERIFY(finished);
        const QByteArray errors = pick->readAllStandardError();
        QCOMPARE(pick->exitCode(), 1);
        QVERIFY2(errors.contains(QStringLiteral("pigmora: %1").arg(message).toUtf8()), errors.constData());
        QCOMPARE(cursorChanges.take(), 0);
    }

    void clickReachesNoWindowBelow_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("status");
        QTest::newRow("left button picks") << 1 << 0;
        QTest::newRow("right button cancels") << 3 << 1;
    }

    // Neither the press nor the release of the click that ends the pick reaches the window
    // under the pointer, however long the button is held.
    void clickReachesNoWindowBelow()
    {
        QFETCH(int, button);
        QFETCH(int, status);
        ButtonWitness below(QRect(300, 200, 200, 200));
        rootpattern::warpPointer(400, 300);
        startPick({});
        xdotool({QStringLiteral("mousedown"), QString::number(button)});
        QTest::qWait(300);
        xdotool({QStringLiteral("mouseup"), QString::number(button)});
        finishPick(status, status == 0 ? codeLine(0, rootpattern::expectedAt(400, 300)) : QByteArray());
        QCOMPARE(below.buttonEvents(), 0);
    }

    // With the pointer and the screen still, the lens is not made and sent again.
    void stillLensIsNotRebuilt()
    {
        rootpattern::warpPointer(400, 300);
        startPick({});
        QPoint hotSpot;
        QVERIFY(QTest::qWaitFor([&] { return pointerPicture(&hotSpot).width() > 100; }));
        CursorChanges cursorChanges;
        QTest::qWait(2000);
        const int changes = cursorChanges.take();
        QVERIFY2(changes <= 1, qPrintable(QString::number(changes)));
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        finishPick(1, {});
    }

    // A desktop that starts the command on a key press holds the keyboard until the key is
    // released; the pick waits for it rather than failing.
    void keyboardHeldByTheHotKeyAtStart()
    {
        xcb_connection_t *c = rootpattern::connection();
        std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> held(
            xcb_grab_keyboard_reply(c,
                                    xcb_grab_keyboard(c, 0, rootpattern::root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC),
                                    nullptr),
            &std::free);
        QVERIFY(held && held->status == XCB_GRAB_STATUS_SUCCESS);
        pick = std::make_unique<QProcess>();
        pick->start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--pick")});
        QVERIFY(pick->waitForStarted());
        QTest::qWait(500);
        QCOMPARE(pick->state(), QProcess::Running);
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);

        QVERIFY(QTest::qWaitFor([] { return pointerHeldElsewhere(); }, 20000));
        rootpattern::warpPointer(400, 300);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        finishPick(0, codeLine(0, rootpattern::expectedAt(400, 300)));
    }

    // Started from the menu entry's action, the pick ends the launcher's startup feedback
    // itself, since it shows no window that would end it.
    void startupFeedbackEnds()
    {
        const uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(rootpattern::connection(), rootpattern::root(), XCB_CW_EVENT_MASK,
                                     &propertyChanges);
        StartupMessages messages;
        qApp->installNativeEventFilter(&messages);
        pick = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("menu 42\\_TIME7"));
        pick->setProcessEnvironment(environment);
        pick->start(QStringLiteral(PIGMORA_PROGRAM), {QStringLiteral("--pick")});
        // The blank and the backslash of the id are escaped, and the message ends with a nul.
        QByteArray removal("remove: ID=menu\\ 42\\\\_TIME7");
        removal += '\0';
        const bool ended = QTest::qWaitFor([&] { return messages.text.contains(removal); });
        qApp->removeNativeEventFilter(&messages);
        QVERIFY2(ended, messages.text.constData());
        QVERIFY(QTest::qWaitFor([] { return pointerHeldElsewhere(); }, 20000));
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        finishPick(1, {});
    }

    void escapeOrAnotherButtonPicksNothing_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::newRow("Escape") << QStringList{"key", "Escape"};
        QTest::newRow("right button") << QStringList{"click", "3"};
        QTest::newRow("middle button") << QStringList{"click", "2"};
    }

    void escapeOrAnotherButtonPicksNothing()
    {
        QFETCH(QStringList, input);
        startPick({});
        rootpattern::warpPointer(400, 300);
        xdotool(input);
        finishPick(1, {});
    }

    void terminationSignalCancels_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM, a logout") << SIGTERM;
        QTest::newRow("SIGINT, Ctrl+C") << SIGINT;
        QTest::newRow("SIGHUP, a closed terminal") << SIGHUP;
    }

    // A signal that ends the session ends the pick as a cancel: status 1, nothing printed, and
    // the pointer given back.
    void terminationSignalCancels()
    {
        QFETCH(int, signalNumber);
        startPick({});
        ::kill(pid_t(pick->processId()), signalNumber);
        finishPick(1, {});
    }

    // Qt's -display option names the X server where DISPLAY names none.
    void displayOptionNamesTheServer()
    {
        startPick({QStringLiteral("-display"), qEnvironmentVariable("DISPLAY"), QStringLiteral("--format"),
                   QStringLiteral("rgb")},
                  {QStringLiteral("DISPLAY="), QStringLiteral("QT_QPA_PLATFORM=")});
        rootpattern::warpPointer(400, 300);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        finishPick(0, codeLine(4, rootpattern::expectedAt(400, 300)));
    }

    // While it picks, the pointer is the lens: the pixels around the hot spot enlarged
    // (5x, the default zoom) beside a ring around what is sampled, on the side of the
    // pointer that lies on the monitor; the pixel under the hot spot stays uncovered. No
    // window is shown.
    void pointerIsTheLensOnTheMonitorsSide_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("lensOnTheRight");
        QTest::newRow("middle of A") << QPoint(400, 300) << true;
        QTest::newRow("right edge of A") << QPoint(790, 300) << false;
        QTest::newRow("left edge of B") << QPoint(802, 300) << true;
        QTest::newRow("bottom right corner of B") << QPoint(1435, 575) << false;
    }

    void pointerIsTheLensOnTheMonitorsSide()
    {
        QFETCH(QPoint, pixel);
        QFETCH(bool, lensOnTheRight);
        // Placed first, so that no lens of an earlier place can show the pixels looked for.
        rootpattern::warpPointer(pixel.x(), pixel.y());
        startPick({});

        const QRgb right = rootpattern::expectedAt(pixel.x() + 1, pixel.y());
        QImage picture;
        QPoint hotSpot;
        // One cell of the magnifier is a 5x5 block of the pixel's colour; the lens shows it
        // once the first tick at the new place has run.
        const auto blockOf = [&](QRgb colour) -> QPoint {
            for (int y = 0; y + 5 <= picture.height(); ++y)
                for (int x = 0; x + 5 <= picture.width(); ++x)
                    if (picture.pixel(x, y) == colour && picture.pixel(x + 4, y + 4) == colour
                        && picture.pixel(x + 4, y) == colour && picture.pixel(x, y + 4) == colour)
                        return {x, y};
            return {-1, -1};
        };
        QVERIFY(QTest::qWaitFor([&] {
            picture = pointerPicture(&hotSpot);
            return blockOf(right).x() >= 0;
        }));
        QCOMPARE(qAlpha(picture.pixel(hotSpot)), 0);
        const QPoint block = blockOf(right);
        QVERIFY2(lensOnTheRight ? block.x() > hotSpot.x() : block.x() < hotSpot.x(),
                 qPrintable(QStringLiteral("cell at %1, hot spot at %2").arg(block.x()).arg(hotSpot.x())));
        // The ring around the sampled area lies within this of the hot spot, and the lens
        // beyond it.
        constexpr int ringReach = 25;
        const QRect monitor = rootpattern::monitors[pixel.x() < 800 ? 0 : 1];
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint onScreen = pixel + QPoint(x, y) - hotSpot;
                if (qAlpha(picture.pixel(x, y)) != 0 && std::abs(x - hotSpot.x()) > ringReach
                    && !monitor.contains(onScreen))
                    QFAIL(qPrintable(QStringLiteral("the lens leaves the monitor at %1,%2").arg(x).arg(y)));
            }

        QCOMPARE(viewableWindows(), 0);
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        finishPick(1, {});
    }
};

QTEST_MAIN(TestPickCommand)
#include "tst_pickcommand.moc"
