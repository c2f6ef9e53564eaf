#include "shell/windowmover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowMover::WindowMover(QWidget *window, const QList<QWidget *> &surfaces)
    : QObject(window)
    , m_window(window)
    , m_surfaces(surfaces.begin(), surfaces.end())
{
    m_window->installEventFilter(this);
}

void WindowMover::startMove(QPoint globalPosition)
{
    QWindow *handle = m_window->windowHandle();
    if (handle && handle->startSystemMove()) {
        m_systemMoveAsked = true;
        watchApplication(true);
        return;
    }
    m_grabOffset = globalPosition - m_window->pos();
    m_following = true;
    watchApplication(true);
}

bool WindowMover::eventFilter(QObject *watched, QEvent *event)
{
    if (m_following && followPointer(event))
        return true;
    if (m_systemMoveAsked) {
        // The window manager takes the pointer for the move, so a press that reaches us means
        // that move is over. A release that reaches us is one the window manager missed: the
        // button went up before it began, and it would follow the pointer until the next click.
        if (event->type() == QEvent::MouseButtonPress) {
            m_systemMoveAsked = false;
            watchApplication(m_following);
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_systemMoveAsked = false;
            watchApplication(m_following);
            cancelSystemMove(m_window);
        }
    }
    // Presses that a control did not take travel up to the window; the deepest widget under
    // the pointer tells on which surface it began.
    if (watched == m_window && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        QWidget *pressed = m_window->childAt(press->position().toPoint());
        if (pressed == nullptr || m_surfaces.contains(pressed)) {
            Q_EMIT surfacePressed(press->button(), press->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Where the window manager cannot move the window, it follows the pointer here.
bool WindowMover::followPointer(QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        m_window->move(move->globalPosition().toPoint() - m_grabOffset);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_following = false;
        watchApplication(m_systemMoveAsked);
        return true;
    }
    return false;
}

// Every event of the application passes here while a move may be under way, whichever
// control the pointer is over.
void WindowMover::watchApplication(bool watch)
{
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}
