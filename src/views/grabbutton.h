#pragma once

#include <QToolButton>

// The eyedropper's button: reports the press and the release of any mouse button, and
// while a button is held it keeps receiving the release wherever the pointer goes.
class GrabButton : public QToolButton
{
    Q_OBJECT

public:
    explicit GrabButton(QWidget *parent = nullptr);

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button);
    // `globalPosition` is where the release happened.
    void mouseUp(Qt::MouseButton button, QPointF globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
