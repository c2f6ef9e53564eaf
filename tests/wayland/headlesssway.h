#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// One output of a headless sway: its area in logical coordinates (in the desktop's
// orientation), its scale, which may be fractional, and its transform as sway names it.
struct SwayOutput
{
    QRect logical;
    double scale = 1;
    QString transform = QStringLiteral("normal");
};

// A headless sway for one test: software rendering, no input devices, the given outputs
// (named HEADLESS-1, HEADLESS-2, ... in order), each at its scale (1 where none is given),
// its own runtime folder, and the test helper that gives the seat a pointer and covers the
// outputs with the position-encoding picture.
// sway refuses to run as root, so under root it runs as the unprivileged user that
// scripts/ensure-wayland-test-user.sh creates. Stopped by its process id when destroyed.
class HeadlessSway
{
public:
    explicit HeadlessSway(const QList<QRect> &outputs, const QList<int> &scales = {});
    explicit HeadlessSway(const QList<SwayOutput> &outputs);
    ~HeadlessSway();

    // Empty when the compositor and the helper are up; otherwise what went wrong.
    QString error() const { return m_error; }

    // Points this process's Wayland clients (ours and Qt's) at the compositor.
    void exportEnvironment() const;
    QProcessEnvironment clientEnvironment() const;

    // Runs swaymsg with `arguments`; false when it fails.
    bool command(const QStringList &arguments);
    // Stops the compositor as a hung one is stopped, and lets it go on.
    bool pause();
    bool resume();
    // Moves the pointer to a position in the desktop's logical coordinates.
    bool movePointer(QPoint position);
    // Presses and releases a button (Qt::LeftButton, RightButton or MiddleButton).
    bool click(Qt::MouseButton button = Qt::LeftButton);
    // Starts sending one key, as wtype names it, with the modifiers held (wtype's names),
    // through a virtual keyboard; the key arrives while the caller's event loop runs.
    bool startKeyPress(const QString &key, const QStringList &modifiers = {});
    // Reads a region with grim, the compositor's own reference client.
    QImage grab(const QRect &region);
    // Reads a whole output with grim: its device pixels in the desktop's orientation.
    QImage grabOutput(const QString &name);

private:
    bool start(const QList<SwayOutput> &outputs);
    bool runClient(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);
    void stop(QProcess &process);

    QTemporaryDir m_runtimeDir;
    QString m_socket;
    QProcess m_sway;
    QProcess m_helper;
    QProcess m_keyboard;
    QString m_error;
};
