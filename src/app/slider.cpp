#include "app/slider.h"

#include <QKeyEvent>

Slider::Slider(QWidget *parent) : QScrollBar(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void Slider::keyPressEvent(QKeyEvent *event)
{
    // QScrollBar inverts its controls for vertical bars, which turns Left and Right around
    // on a horizontal one; its other keys already move as they should.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        triggerAction(event->key() == Qt::Key_Left ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}
