#include "screen/castscreen.h"
#include "screen/screenaccess.h"
#include "screen/wlrscreen.h"

#include <wayland/wlr-layer-shell-unstable-v1-client.h>
#include <wayland/wlr-screencopy-unstable-v1-client.h>
#include <wayland/xdg-output-unstable-v1-client.h>

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

namespace {

// A compositor of no known name that only announces globals; their objects take every
// request and do nothing.
class FakeCompositor
{
public:
    explicit FakeCompositor(const QList<const wl_interface *> &globals) : m_display(wl_display_create())
    {
        for (const wl_interface *global : globals)
            wl_global_create(m_display, global, global->version, const_cast<wl_interface *>(global), bind);
        m_ready = wl_display_add_socket(m_display, "pigmora-fake-0") == 0;
        m_thread = std::thread([this] {
            while (!m_stop) {
                wl_display_flush_clients(m_display);
                wl_event_loop_dispatch(wl_display_get_event_loop(m_display), 20);
            }
        });
    }

    ~FakeCompositor()
    {
        m_stop = true;
        m_thread.join();
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }

    bool isReady() const { return m_ready; }

private:
    static void bind(wl_client *client, void *interface, uint32_t version, uint32_t id)
    {
        wl_resource *resource = wl_resource_create(client, static_cast<wl_interface *>(interface), int(version), id);
        wl_resource_set_dispatcher(resource, ignoreRequest, nullptr, nullptr, nullptr);
    }

    static int ignoreRequest(const void *, void *, uint32_t, const wl_message *, wl_argument *) { return 0; }

    wl_display *m_display;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

using Globals = QList<const wl_interface *>;

} // namespace

// wlroots desktops are recognised by the globals their compositor offers, not by a name;
// every other Wayland desktop gets the portal's screen cast, with its one-colour pick behind.
class TestWlrDetection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtimeDir.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir.path()));
        qputenv("WAYLAND_DISPLAY", "pigmora-fake-0");
        qputenv("PIGMORA_SCREEN_BACKEND", "wlroots");
    }

    void choosesTheBackendByGlobals_data()
    {
        const Globals basics{&wl_compositor_interface, &wl_shm_interface, &wl_seat_interface,
                             &zxdg_output_manager_v1_interface};
        QTest::addColumn<Globals>("globals");
        QTest::addColumn<bool>("live");
        QTest::newRow("output capture and layer surfaces")
            << (basics + Globals{&zwlr_screencopy_manager_v1_interface, &zwlr_layer_shell_v1_interface}) << true;
        QTest::newRow("no output capture") << (basics + Globals{&zwlr_layer_shell_v1_interface}) << false;
        QTest::newRow("no layer surfaces") << (basics + Globals{&zwlr_screencopy_manager_v1_interface}) << false;
        QTest::newRow("neither, as on GNOME") << basics << false;
    }

    void choosesTheBackendByGlobals()
    {
        QFETCH(Globals, globals);
        QFETCH(bool, live);
        FakeCompositor compositor(globals);
        QVERIFY(compositor.isReady());
        const auto screen = createScreenAccess();
        QCOMPARE(dynamic_cast<WlrScreenAccess *>(screen.get()) != nullptr, live);
        QCOMPARE(dynamic_cast<CastScreenAccess *>(screen.get()) != nullptr, !live);
    }

    void noCompositorMeansThePortal()
    {
        const auto screen = createScreenAccess();
        QVERIFY(dynamic_cast<CastScreenAccess *>(screen.get()));
    }

private:
    QTemporaryDir m_runtimeDir;
};

QTEST_GUILESS_MAIN(TestWlrDetection)
#include "tst_wlrdetection.moc"
