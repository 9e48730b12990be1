/*
 * Keeps four edge flags on each widget as dynamic properties and uses them to turn a container's
 * size change into new positions and sizes for its direct children. setLocks writes the flags, the
 * four readers return them and applyResize consults them. The move is worked out from the
 * difference between two sizes and added to the current geometry, so each size change must be
 * applied exactly once.
 */
#include "controls/ControlLocks.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ControlLocks {

bool lockLeft(const QWidget* control)
{
    // A property that was never set reads as false, so a control without locks keeps its place and
    // size.
    return control != nullptr && control->property("lockLeft").toBool();
}

bool lockTop(const QWidget* control)
{
    return control != nullptr && control->property("lockTop").toBool();
}

bool lockRight(const QWidget* control)
{
    return control != nullptr && control->property("lockRight").toBool();
}

bool lockBottom(const QWidget* control)
{
    return control != nullptr && control->property("lockBottom").toBool();
}

void setLocks(QWidget* control, bool left, bool top, bool right, bool bottom)
{
    if (control == nullptr)
        return;
    control->setProperty("lockLeft", left);
    control->setProperty("lockTop", top);
    control->setProperty("lockRight", right);
    control->setProperty("lockBottom", bottom);
}

void applyResize(QWidget* container, QSize oldSize, QSize newSize)
{
    if (container == nullptr)
        return;
    // From 400 to 450 wide, dw is 50: a child at 300, 80 wide, moves to 350 when locked right
    // only, and stays at 300 but grows to 130 when locked on both sides.
    const int dw = newSize.width() - oldSize.width();
    const int dh = newSize.height() - oldSize.height();
    if (dw == 0 && dh == 0)
        return;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        QRect r = widget->geometry();
        if (lockRight(widget)) {
            if (lockLeft(widget))
                r.setWidth(std::max(0, r.width() + dw));
            else
                r.moveLeft(r.left() + dw);
        }
        if (lockBottom(widget)) {
            if (lockTop(widget))
                r.setHeight(std::max(0, r.height() + dh));
            else
                r.moveTop(r.top() + dh);
        }
        if (r != widget->geometry())
            widget->setGeometry(r);
    }
}

} // namespace ControlLocks
