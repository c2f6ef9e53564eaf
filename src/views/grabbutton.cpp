#include "views/grabbutton.h"

#include <QMouseEvent>

GrabButton::GrabButton(QWidget *parent) : QToolButton(parent)
{
    // A right press samples like any other; it must not also open the window's menu,
    // whose popup would take the pointer away from the button.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void GrabButton::mousePressEvent(QMouseEvent *event)
{
    QToolButton::mousePressEvent(event);
    event->accept();
    Q_EMIT mouseDown(event->button());
}

void GrabButton::mouseReleaseEvent(QMouseEvent *event)
{
    QToolButton::mouseReleaseEvent(event);
    event->accept();
    Q_EMIT mouseUp(event->button(), event->globalPosition());
}
