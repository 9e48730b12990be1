/*
 * Forwards paint, press and wheel events to the owner's callbacks, with wheel deltas first
 * gathered into whole steps.
 */
#include "mediapane/PaintedCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

PaintedCanvas::PaintedCanvas(QWidget* parent) : Canvas(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PaintedCanvas::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter painter(this);
    onPaint(painter);
}

void PaintedCanvas::mousePressEvent(QMouseEvent* event)
{
    if (!onPress) {
        event->ignore();
        return;
    }
    onPress(event);
}

void PaintedCanvas::wheelEvent(QWheelEvent* event)
{
    // Whole steps of 120, with the partial deltas of a trackpad added up.
    mWheelRemainder += event->angleDelta().y();
    // Division truncates toward zero, so the remainder keeps its sign: a sum of -150 gives step -1
    // and leaves -30 for the next event.
    const int steps = mWheelRemainder / 120;
    mWheelRemainder -= steps * 120;
    const bool taken = steps != 0 && onWheel ? onWheel(steps) : false;
    if (taken)
        event->accept();
    else
        event->ignore();
}
