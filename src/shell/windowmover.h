#pragma once

#include <QObject>
#include <QPoint>
#include <QSet>

class QWidget;

// Moves a window by its surfaces. A press on the window itself or on one of the given
// surfaces (a press that no control took) is reported; a move then follows the pointer
// until the button is released, through the window manager where it offers that.
class WindowMover : public QObject
{
    Q_OBJECT

public:
    WindowMover(QWidget *window, const QList<QWidget *> &surfaces);

    void startMove(QPoint globalPosition);

Q_SIGNALS:
    void surfacePressed(Qt::MouseButton button, QPoint globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool followPointer(QEvent *event);
    void watchApplication(bool watch);

    QWidget *m_window;
    QSet<QWidget *> m_surfaces;
    QPoint m_grabOffset;
    bool m_following = false;
    // The window manager was asked to move the window and may not have seen the release yet.
    bool m_systemMoveAsked = false;
};

// Asks the window manager to end a move it began for `window` at the program's request,
// putting the window back. False where the platform has no such request.
bool cancelSystemMove(QWidget *window);
