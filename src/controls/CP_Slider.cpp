#include "controls/CP_Slider.h"

#include <QWheelEvent>

CP_Slider::CP_Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

CP_Slider::CP_Slider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void CP_Slider::wheelEvent(QWheelEvent* event)
{
    if (isEnabled()) {
        // One value per wheel notch; rolling towards the user (scrolling down) raises the value.
        // Fine-grained wheels add up until a whole notch is reached.
        mWheelRemainder += -event->angleDelta().y();
        const int steps = mWheelRemainder / QWheelEvent::DefaultDeltasPerStep;
        mWheelRemainder -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            setValue(value() + steps);
    }
    // Not handled: the slider's own wheel stepping stays out, and the parent gets the event.
    event->ignore();
}

void CP_Slider::showEvent(QShowEvent* event)
{
    QSlider::showEvent(event);
    if (!mOpened) {
        mOpened = true;
        Q_EMIT cpOpen();
    }
}
