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

    QWidget *m_window;
    QSet<QWidget *> m_surfaces;
    QPoint m_grabOffset;
    bool m_following = false;
};
