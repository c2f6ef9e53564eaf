#pragma once

#include <QObject>
#include <QWidget>

#include <cstdint>
#include <optional>

// Asks the window manager to draw only a thin border around a window, no title bar, and to
// draw the frame it had again. False where the platform offers no such request.
class BorderRequest
{
public:
    bool setBorderOnly(QWidget *window, bool borderOnly);

private:
    std::optional<std::uint32_t> m_titledDecorations;
};

// The frame of the main window: with or without its title bar, on top of other windows or
// not. A change keeps the frame's top-left corner and the client area's size in place.
class WindowFrame : public QObject
{
    Q_OBJECT

public:
    explicit WindowFrame(QWidget *window);

    bool titleBarShown() const { return m_titleBarShown; }
    void setTitleBarShown(bool shown);
    bool alwaysOnTop() const { return m_alwaysOnTop; }
    void setAlwaysOnTop(bool onTop);

private:
    void apply();
    void setFlags(Qt::WindowFlags flags);

    QWidget *m_window;
    BorderRequest m_border;
    Qt::WindowFlags m_titledFlags;
    bool m_titleBarShown = true;
    bool m_alwaysOnTop = false;
};
