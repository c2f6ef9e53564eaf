#include "shell/windowframe.h"

#include <QWindow>

WindowFrame::WindowFrame(QWidget *window) : QObject(window), m_window(window), m_titledFlags(window->windowFlags()) { }

void WindowFrame::setTitleBarShown(bool shown)
{
    if (shown == m_titleBarShown)
        return;
    m_titleBarShown = shown;
    apply();
}

void WindowFrame::setAlwaysOnTop(bool onTop)
{
    if (onTop == m_alwaysOnTop)
        return;
    m_alwaysOnTop = onTop;
    apply();
    m_window->raise();
    m_window->activateWindow();
}

// The flags go to the shown window directly: QWidget::setWindowFlags would hide it and
// create it anew.
void WindowFrame::apply()
{
    Qt::WindowFlags flags = m_titledFlags;
    flags.setFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
    const QPoint frameTopLeft = m_window->frameGeometry().topLeft();
    setFlags(flags);
    if (m_titleBarShown)
        m_border.setBorderOnly(m_window, false);
    else if (!m_border.setBorderOnly(m_window, true)) // then the closest is no frame at all
        setFlags((flags & ~Qt::WindowTitleHint) | Qt::FramelessWindowHint);
    if (QWindow *handle = m_window->windowHandle())
        handle->setFramePosition(frameTopLeft);
    m_window->update();
}

void WindowFrame::setFlags(Qt::WindowFlags flags)
{
    m_window->overrideWindowFlags(flags);
    if (QWindow *handle = m_window->windowHandle())
        handle->setFlags(flags);
}
