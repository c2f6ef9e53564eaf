// The window behaviours that need a window manager: moving by a surface, the title bar,
// always on top, and the stored place. Runs on an X server with openbox.
#include "../ui/windowdriver.h"

#include "app/colorswatch.h"
#include "app/fmColor.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
    return reply->atom;
}

// The 32-bit values of a window property; empty when the window has none.
QList<std::uint32_t> windowProperty(const QWidget &window, const char *name)
{
    const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(
        xcb_get_property_reply(connection(),
                               xcb_get_property(connection(), 0, static_cast<xcb_window_t>(window.winId()), atom(name),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                               nullptr));
    QList<std::uint32_t> values;
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values << data[i];
    return values;
}

// The caption the window manager shows: the window's UTF-8 name.
QString windowName(const QWidget &window)
{
    const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(
        xcb_get_property_reply(connection(),
                               xcb_get_property(connection(), 0, static_cast<xcb_window_t>(window.winId()),
                                                atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 256),
                               nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

bool hasState(const QWidget &window, const char *state)
{
    return windowProperty(window, "_NET_WM_STATE").contains(atom(state));
}

// Left, right, top and bottom widths of the frame the window manager drew.
QList<std::uint32_t> frameExtents(const QWidget &window)
{
    return windowProperty(window, "_NET_FRAME_EXTENTS");
}

// The client area on the screen, as the X server has it.
QRect clientArea(const QWidget &window)
{
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, FreeDeleter> place(xcb_translate_coordinates_reply(
        connection(), xcb_translate_coordinates(connection(), id, root, 0, 0), nullptr));
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeDeleter> geometry(
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), id), nullptr));
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

// The outer top-left corner: the client area less the frame's left and top widths.
QPoint frameTopLeft(const QWidget &window)
{
    const QList<std::uint32_t> extents = frameExtents(window);
    if (extents.size() != 4)
        return {};
    return clientArea(window).topLeft() - QPoint(int(extents[0]), int(extents[2]));
}

void xdotool(const QStringList &arguments)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

QAction *command(TfrmColorPick &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// The whole frame on the screen: the client area and the frame's widths around it.
QRect frameArea(const QWidget &window)
{
    const QList<std::uint32_t> extents = frameExtents(window);
    if (extents.size() != 4)
        return {};
    return clientArea(window).adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

// True once the window manager has framed the window and Qt knows where the window is, so
// that positions mapped by Qt hit the controls they name.
bool settled(const QWidget &window)
{
    return frameExtents(window).size() == 4 && window.geometry() == clientArea(window);
}

// A shown main window whose frame the window manager has drawn.
std::unique_ptr<TfrmColorPick> framedWindow(QPoint place = QPoint(200, 150))
{
    auto window = std::make_unique<TfrmColorPick>();
    window->move(place);
    window->show();
    if (!QTest::qWaitFor([&] { return settled(*window) && frameExtents(*window)[2] > 0; }))
        qFatal("the window manager drew no frame");
    return window;
}

} // namespace

class WindowFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QSettings store(QStringLiteral("Vantrel"), QStringLiteral("Pigmora"));
        store.clear();
        store.sync();
    }

    // The desktop shows each caption as the program gives it, with nothing appended.
    void captionsReachTheDesktopAsGiven()
    {
        const auto window = framedWindow();
        QCOMPARE(windowName(*window), QStringLiteral("Pigmora 3.2"));
        QString aboutCaption;
        WindowDriver::answerModal([&] { window->findChild<QPushButton *>(QStringLiteral("btnAbout"))->click(); },
                                  [&](QWidget *about) {
                                      aboutCaption = windowName(*about);
                                      about->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
                                  });
        QCOMPARE(aboutCaption, QStringLiteral("О программе"));
    }

    void titleBarGoesAndComesBackKeepingClientAndPlace()
    {
        const auto window = framedWindow();
        const QList<std::uint32_t> titled = frameExtents(*window);
        QVERIFY2(titled[2] > titled[0], "a title bar is taller than the border");
        const QPoint place = frameTopLeft(*window);
        const QSize client = clientArea(*window).size();

        command(*window, "ShowHideTitlebar1")->trigger();
        // A thin border stays all round; only the title bar went.
        QTRY_VERIFY(frameExtents(*window).size() == 4 && frameExtents(*window)[2] == frameExtents(*window)[0]);
        QVERIFY(frameExtents(*window)[0] > 0);
        QTRY_COMPARE(frameTopLeft(*window), place);
        QCOMPARE(clientArea(*window).size(), client);
        QCOMPARE(clientArea(*window).top(), place.y() + int(frameExtents(*window)[2]));

        command(*window, "ShowHideTitlebar1")->trigger();
        QTRY_COMPARE(frameExtents(*window), titled);
        QTRY_COMPARE(frameTopLeft(*window), place);
        QCOMPARE(clientArea(*window).size(), client);
    }

    void alwaysOnTopTogglesWithoutMoving()
    {
        const auto window = framedWindow();
        QTRY_VERIFY(!frameTopLeft(*window).isNull());
        const QRect client = clientArea(*window);
        QVERIFY(!hasState(*window, "_NET_WM_STATE_ABOVE"));

        command(*window, "AlwaysonTop1")->trigger();
        QVERIFY(command(*window, "AlwaysonTop1")->isChecked());
        QTRY_VERIFY(hasState(*window, "_NET_WM_STATE_ABOVE"));
        QCOMPARE(clientArea(*window), client);

        command(*window, "AlwaysonTop1")->trigger();
        QTRY_VERIFY(!hasState(*window, "_NET_WM_STATE_ABOVE"));
        QCOMPARE(clientArea(*window), client);
    }

    void dragOnASurfaceMovesTheWindow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("moves");
        QTest::newRow("label") << "lblRed" << true;
        QTest::newRow("big swatch") << "pnlColor" << true;
        QTest::newRow("panel") << "pnlButtons" << true;
        QTest::newRow("strip") << "imgHue" << true;
        QTest::newRow("window itself") << "frmColorPick" << true;
        QTest::newRow("palette swatch") << "mempan2" << false;
        QTest::newRow("colour wheel") << "imgColorWheel" << false;
        QTest::newRow("slider") << "ScrollBarRed" << false;
    }

    void dragOnASurfaceMovesTheWindow()
    {
        QFETCH(QString, control);
        QFETCH(bool, moves);
        const auto window = framedWindow();
        QTRY_VERIFY(!frameTopLeft(*window).isNull());
        const QPoint place = frameTopLeft(*window);
        command(*window, "ShowHideTitlebar1")->trigger(); // moving works without a title bar too
        QTRY_COMPARE(frameExtents(*window)[2], frameExtents(*window)[0]);
        QTRY_COMPARE(frameTopLeft(*window), place);
        QTRY_VERIFY(settled(*window));
        QWidget *target = control == window->objectName() ? window.get() : window->findChild<QWidget *>(control);
        QVERIFY(target);
        // Near the top-left corner: panels hold controls in their middle.
        const QPoint grip = target->mapToGlobal(QPoint(2, 2));
        const QPoint start = clientArea(*window).topLeft();
        const QPoint step(60, 40);

        // The pointer enters the window before the press, as a hand's would.
        xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
        QTest::qWait(50);
        xdotool({"mousedown", "1"});
        QTest::qWait(100);
        xdotool({"mousemove", QString::number(grip.x() + 20), QString::number(grip.y() + 10)});
        QTest::qWait(100);
        xdotool({"mousemove", QString::number(grip.x() + step.x()), QString::number(grip.y() + step.y())});
        if (moves)
            QTRY_COMPARE(clientArea(*window).topLeft(), start + step);
        else
            QTest::qWait(200);
        xdotool({"mouseup", "1"});
        QTest::qWait(100);
        QCOMPARE(clientArea(*window).topLeft(), moves ? start + step : start);
        xdotool({"mousemove", "0", "0"});
    }

    // A click without a hold: the press and the release reach the X server in one burst,
    // before the window manager has begun the move that the press asked for.
    void clickOnASurfaceLeavesTheWindowInPlace_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("label") << "lblRed";
        QTest::newRow("big swatch") << "pnlColor";
        QTest::newRow("strip") << "imgHue";
        QTest::newRow("window itself") << "frmColorPick";
    }

    void clickOnASurfaceLeavesTheWindowInPlace()
    {
        QFETCH(QString, control);
        const auto window = framedWindow();
        QTRY_VERIFY(settled(*window));
        QWidget *target = control == window->objectName() ? window.get() : window->findChild<QWidget *>(control);
        QVERIFY(target);
        const QPoint grip = target->mapToGlobal(QPoint(2, 2));
        const QPoint start = clientArea(*window).topLeft();
        // The window manager misses the release only now and then: a few tries catch it.
        for (int attempt = 0; attempt < 5; ++attempt) {
            xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
            QTest::qWait(50);
            xdotool({"click", "1"});
            QTest::qWait(150);
            xdotool({"mousemove", QString::number(grip.x() + 70), QString::number(grip.y() + 50)});
            QTest::qWait(150);
            const QPoint afterClick = clientArea(*window).topLeft();
            // Ends a move that is still under way, so that the next test starts clean.
            xdotool({"key", "Escape"});
            QTest::qWait(50);
            QCOMPARE(afterClick, start);
        }
        xdotool({"mousemove", "0", "0"});
    }

    // A surface moves the window with the left button; the right one keeps its menu.
    void rightClickOnASurfaceOpensItsMenu_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("menu");
        QTest::newRow("label") << "lblHue"
                               << "PopupMenu3";
        QTest::newRow("big swatch") << "pnlColor"
                                    << "PopupMenu1";
    }

    void rightClickOnASurfaceOpensItsMenu()
    {
        QFETCH(QString, control);
        QFETCH(QString, menu);
        const auto window = framedWindow();
        QTRY_VERIFY(!frameTopLeft(*window).isNull());
        const QPoint start = clientArea(*window).topLeft();
        const QPoint grip = window->findChild<QWidget *>(control)->mapToGlobal(QPoint(4, 4));
        xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
        QTest::qWait(50);
        xdotool({"click", "3"});
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        xdotool({"key", "Escape"});
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(clientArea(*window).topLeft(), start);
        xdotool({"mousemove", "0", "0"});
    }

    // A stored place that is not wholly on a display (one that was unplugged, or values
    // edited by hand) is brought wholly inside the display nearest to it, frame and all; a
    // place in sight is kept to the pixel.
    void storedPlaceComesBackInSight_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<int>("edges"); // the edges of the display that the frame ends up against
        QTest::newRow("off every display") << QPoint(-5000, -5000) << int(Qt::LeftEdge | Qt::TopEdge);
        QTest::newRow("on a vanished monitor") << QPoint(1500, 100) << int(Qt::RightEdge);
        QTest::newRow("partly visible") << QPoint(-100, 900) << int(Qt::LeftEdge | Qt::BottomEdge);
        QTest::newRow("wholly visible") << QPoint(37, 41) << 0;
        QTest::newRow("wholly visible in the corner") << QPoint(0, 0) << int(Qt::LeftEdge | Qt::TopEdge);
    }

    void storedPlaceComesBackInSight()
    {
        QFETCH(QPoint, stored);
        QFETCH(int, edges);
        {
            QSettings store(QStringLiteral("Vantrel"), QStringLiteral("Pigmora"));
            store.setValue("NormPos",
                           QStringLiteral("%1,%2,%3,%4")
                               .arg(stored.x())
                               .arg(stored.y())
                               .arg(stored.x() + 512)
                               .arg(stored.y() + 305));
        }
        TfrmColorPick window;
        window.show();
        QTRY_VERIFY(settled(window) && frameExtents(window)[2] > 0);
        const QRect available = window.screen()->availableGeometry();
        QTRY_VERIFY2(available.contains(frameArea(window)), "the frame lies wholly on the display");
        const QRect frame = frameArea(window);
        QRect expected(stored, frame.size());
        if (edges & Qt::LeftEdge)
            expected.moveLeft(available.left());
        if (edges & Qt::RightEdge)
            expected.moveRight(available.right());
        if (edges & Qt::TopEdge)
            expected.moveTop(available.top());
        if (edges & Qt::BottomEdge)
            expected.moveBottom(available.bottom());
        QCOMPARE(frame, expected);
    }

    void storedPlaceAndMinimizedStateComeBack()
    {
        QPoint place;
        {
            const auto window = framedWindow(QPoint(310, 220));
            QTRY_VERIFY(!frameTopLeft(*window).isNull());
            place = frameTopLeft(*window);
            window->showMinimized();
            QTRY_VERIFY(window->isMinimized());
            window->close();
        }
        QCOMPARE(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Pigmora")).value("ShowCmd").toString(),
                 QStringLiteral("2"));

        TfrmColorPick window;
        window.show();
        // Minimized at the close, minimized at the start: iconic to the window manager.
        QTRY_COMPARE(windowProperty(window, "WM_STATE").value(0), 3u);
        window.showNormal();
        QTRY_VERIFY(frameExtents(window).size() == 4 && frameExtents(window)[2] > 0);
        QTRY_COMPARE(frameTopLeft(window), place);
    }
};

PIGMORA_TEST_MAIN(WindowFrameTest)
#include "tst_windowframe.moc"
