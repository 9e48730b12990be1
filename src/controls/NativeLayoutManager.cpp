/*
 * Fits a window around its controls and lines controls up in rows or columns. The fitting pass
 * collects the controls, switches their locks off, measures their joint extent, resizes the
 * window, shifts the outermost controls and only then puts the locks back. The spacing methods
 * share one walk in which each control is placed against the one before it. Measurements come from
 * ControlKinds, and moves are made as offsets from those measurements.
 */
#include "controls/NativeLayoutManager.h"

#include "controls/ControlKind.h"
#include "controls/RectControlLockState.h"
#include "core/NilObjectException.h"

#include <QApplication>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr qint64 kTopMargin = 14;
// Also serves as the bottom margin: the width takes it twice, the height once beside the top
// margin.
constexpr qint64 kSideMargin = 20;

// The window is held in a QPointer, which turns null when the widget is destroyed, so this test
// belongs at each use and not just in the constructor.
QWidget* requireWindow(QWidget* window)
{
    if (window == nullptr)
        throw NilObjectException(QStringLiteral("NativeLayoutManager: no window"));
    return window;
}

// Takes offsets because move() works in the parent's coordinates, while callers compute
// differences between rectangles from windowRect.
void moveInWindow(QWidget* control, qint64 dx, qint64 dy)
{
    if (dx != 0 || dy != 0)
        control->move(control->x() + static_cast<int>(dx), control->y() + static_cast<int>(dy));
}

} // namespace

NativeLayoutManager::NativeLayoutManager(QWidget* window) : mWindow(window)
{
    setWindowFont(QStringLiteral("System"), 0);
}

// Records the name and size for the two getters; the font of the window itself is not changed.
void NativeLayoutManager::setWindowFont(const QString& name, qint64 size)
{
    mDialogFont = name;
    mDialogFontSize = size;
    calculateDLU_Ratio();
}

void NativeLayoutManager::adjustWindow()
{
    QWidget* window = requireWindow(mWindow);
    const QList<QWidget*> controls = ControlKinds::windowControls(window);

    std::vector<RectControlLockState> locks;
    locks.reserve(static_cast<size_t>(controls.size()));
    qint64 minTop = window->height();
    qint64 minLeft = window->width();
    qint64 maxBottom = 0;
    qint64 maxRight = 0;
    for (QWidget* control : controls) {
        // The entry reads the lock flags as it is constructed, so it has to exist before unlock()
        // clears them.
        locks.emplace_back(control);
        locks.back().unlock();
        const QRect r = ControlKinds::windowRect(control);
        minTop = std::min<qint64>(minTop, r.top());
        minLeft = std::min<qint64>(minLeft, r.left());
        // Uses top plus height because QRect::bottom() is one less than that; the cast keeps the
        // sum from overflowing int.
        maxBottom = std::max<qint64>(maxBottom, static_cast<qint64>(r.top()) + r.height());
        maxRight = std::max<qint64>(maxRight, static_cast<qint64>(r.left()) + r.width());
    }

    // Without controls there are no extents to fit: the window keeps its size.
    if (!controls.isEmpty()) {
        const QSize oldSize = window->size();
        // Controls spanning 30 to 230 across and 50 to 150 down give 200 + 40 = 240 by 100 + 34 =
        // 134. The shift below is then -10 across and -36 down, which puts the first edges at 20
        // and 14.
        const qint64 newWidth = std::max<qint64>(0, maxRight - minLeft) + 2 * kSideMargin;
        const qint64 newHeight = std::max<qint64>(0, maxBottom - minTop) + kTopMargin + kSideMargin;
        if (newWidth != window->width() || newHeight != window->height()) {
            window->resize(static_cast<int>(newWidth), static_cast<int>(newHeight));
            // A hidden window gets its resize event only when shown, by when the locks are back:
            // deliver it now so that a window following its controls' locks sees them off.
            if (window->testAttribute(Qt::WA_PendingResizeEvent)) {
                // Cleared first so that showing the window does not deliver the pending resize a
                // second time.
                window->setAttribute(Qt::WA_PendingResizeEvent, false);
                QResizeEvent resized(window->size(), oldSize);
                QApplication::sendEvent(window, &resized);
            }
        }
        for (QWidget* control : controls) {
            // A nested control travels with its parent; moving it as well would shift it twice.
            if (ControlKinds::controlParent(control) == nullptr)
                moveInWindow(control, kSideMargin - minLeft, kTopMargin - minTop);
        }
    }

    for (RectControlLockState& lock : locks)
        lock.restore();
    window->setVisible(true);
}

// Each rectangle is read after the previous control has moved, so positions build up from the
// first one. A list of none or one moves nothing. A null entry throws when the walk reaches it, by
// which time the controls before it have already moved.
void NativeLayoutManager::spaceControls(qint64 direction, qint64 spacing, const QList<QWidget*>& controls)
{
    for (qsizetype i = 1; i < controls.size(); ++i) {
        QWidget* prev = controls.at(i - 1);
        QWidget* control = controls.at(i);
        if (prev == nullptr || control == nullptr)
            throw NilObjectException(QStringLiteral("NativeLayoutManager: no control at %1").arg(i));
        const QRect p = ControlKinds::windowRect(prev);
        const QRect own = ControlKinds::windowRect(control);
        switch (direction) {
        case 1:
            // With the previous left edge at 100, an own width of 40 and a spacing of 12, the
            // target is 48; a control now at 60 moves by -12. The other axis is left alone in all
            // four directions.
            moveInWindow(control, (p.left() - own.width() - spacing) - own.left(), 0);
            break;
        case 2:
            moveInWindow(control, 0, (p.top() - own.height() - spacing) - own.top());
            break;
        case 3:
            moveInWindow(control, (p.left() + p.width() + spacing) - own.left(), 0);
            break;
        case 4:
            moveInWindow(control, 0, (p.top() + p.height() + spacing) - own.top());
            break;
        // The direction holds for the whole list, so an unknown value ends the walk at once.
        default:
            return;
        }
    }
}

void NativeLayoutManager::spaceRelatedControls(qint64 direction, const QList<QWidget*>& controls)
{
    spaceControls(direction, 12, controls);
}

void NativeLayoutManager::spaceUnrelatedControls(qint64 direction, const QList<QWidget*>& controls)
{
    spaceControls(direction, 8, controls);
}

void NativeLayoutManager::fixEditFieldSizes()
{
    for (QWidget* control : ControlKinds::windowControls(requireWindow(mWindow))) {
        // Qt sets WA_SetFont on a widget given a font of its own, so such edit fields are passed
        // over.
        if (ControlKinds::isA(control, ControlKind::EditField) && !control->testAttribute(Qt::WA_SetFont))
            fixEditFieldSize(control);
    }
}

qint64 NativeLayoutManager::getDPI()
{
    // Zero means not set yet; the first call stores the value that later calls return.
    if (mDPI == 0)
        mDPI = 72;
    return mDPI;
}

// Leaves the out-parameters untouched, which is why both placing methods set their locals to 0
// first.
void NativeLayoutManager::getControlDLU(QWidget* /*control*/, qint64& /*left*/, qint64& /*top*/,
                                        qint64& /*width*/, qint64& /*height*/)
{
}

void NativeLayoutManager::setControlDLU(QWidget* /*control*/, qint64 /*left*/, qint64 /*top*/,
                                        qint64 /*width*/, qint64 /*height*/)
{
}

void NativeLayoutManager::placeRelativeTo(QWidget* control, QWidget* reference, qint64 dx, qint64 dy)
{
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
    getControlDLU(reference, left, top, width, height);
    setControlDLU(control, left + dx, top + dy, width, height);
}

void NativeLayoutManager::placeRelativeToWithSize(QWidget* control, QWidget* reference, qint64 dx, qint64 dy,
                                                  qint64 width, qint64 height)
{
    qint64 left = 0;
    qint64 top = 0;
    qint64 ignoredWidth = 0;
    qint64 ignoredHeight = 0;
    getControlDLU(reference, left, top, ignoredWidth, ignoredHeight);
    setControlDLU(control, left + dx, top + dy, width, height);
}

// The test keeps a ratio of 0 out of the division. With hDLU at 2, 7 pixels give 3.5.
double NativeLayoutManager::XtoDLU(qint64 x) const
{
    return hDLU > 0 ? static_cast<double>(x) / hDLU : 0.0;
}

double NativeLayoutManager::YtoDLU(qint64 y) const
{
    return vDLU > 0 ? static_cast<double>(y) / vDLU : 0.0;
}

void NativeLayoutManager::resizeControlHeight(QWidget* control, qint64 heightDLU)
{
    if (control == nullptr)
        throw NilObjectException(QStringLiteral("NativeLayoutManager: no control"));
    // The negated comparison turns away NaN as well as zero and negative ratios.
    if (!(vDLU > 0) || heightDLU < 0)
        return;
    const qint64 growth =
        static_cast<qint64>(std::trunc(static_cast<double>(heightDLU) * vDLU)) - control->height();
    const qint64 newHeight = std::max<qint64>(0, control->height() + growth);
    // Half the change goes above the control, truncated toward zero, so an odd pixel falls at the
    // bottom edge. With vDLU at 2, 14 units make 28 pixels: a control 20 high at y 100 shifts by 4
    // and ends at y 96.
    const qint64 shift =
        static_cast<qint64>(std::trunc(static_cast<double>(newHeight - control->height()) / 2));
    control->setGeometry(control->x(), control->y() - static_cast<int>(shift), control->width(),
                         static_cast<int>(newHeight));
}
