#pragma once

#include <QScrollBar>

// A horizontal slider of the window. Unlike a plain scroll bar it is in the tab order, and
// its keys move it as a scroll bar control does: Left and Up one step down, Right and Down
// one step up, Page Up and Page Down by a page, Home and End to the ends.
class Slider : public QScrollBar
{
    Q_OBJECT

public:
    explicit Slider(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
