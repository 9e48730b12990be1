#pragma once

#include "controls/Canvas.h"

#include <functional>

class QMouseEvent;
class QPainter;
class QWheelEvent;

// A canvas whose owner supplies the drawing and the mouse handling: the time bar's level and
// rate buttons and its two panels. A wheel handler answers whether it took the event; an event it
// did not take goes on to the parent. A press without a handler is left to the parent too.
class PaintedCanvas : public Canvas
{
    Q_OBJECT
public:
    explicit PaintedCanvas(QWidget* parent = nullptr);

    std::function<void(QPainter&)> onPaint;
    std::function<void(QMouseEvent*)> onPress;
    std::function<bool(int steps)> onWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int mWheelRemainder = 0;
};
