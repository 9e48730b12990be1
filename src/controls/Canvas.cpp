/*
 * Keeps the backdrop, repaints whenever it changes, and turns the first show event into a single
 * openEvent call.
 */
#include "controls/Canvas.h"

#include <QPainter>

Canvas::Canvas(QWidget* parent) : QWidget(parent) {}

void Canvas::setCanvasBackdrop(const QImage& picture)
{
    mBackdrop = picture;
    update();
}

void Canvas::clearCanvasBackdrop()
{
    mBackdrop = QImage();
    update();
}

void Canvas::drawBackdropPicture(QPainter& painter) const
{
    if (!mBackdrop.isNull())
        painter.drawImage(QPointF(0, 0), mBackdrop);
}

void Canvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mOpened) {
        // Set before the hook runs, so a show event arriving during openEvent cannot start it
        // again.
        mOpened = true;
        openEvent();
    }
}
