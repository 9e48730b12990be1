#pragma once

#include <QSize>

class QWidget;

// The edges of its container a control keeps its distance to when the container is resized
// (locking both left and right makes it grow with the container). Qt layouts have no such
// anchors, so the flags live as dynamic properties on the widget ("lockLeft", "lockTop",
// "lockRight", "lockBottom") and a window applies them from its resize handler.
namespace ControlLocks {

bool lockLeft(const QWidget* control);
bool lockTop(const QWidget* control);
bool lockRight(const QWidget* control);
bool lockBottom(const QWidget* control);

void setLocks(QWidget* control, bool left, bool top, bool right, bool bottom);

// Moves and resizes the direct child widgets of container after it changed from oldSize to
// newSize: a control locked right (not left) keeps its distance to the right edge, one locked
// both ways grows by the change; likewise with top and bottom. Sizes never go below 0.
void applyResize(QWidget* container, QSize oldSize, QSize newSize);

} // namespace ControlLocks
