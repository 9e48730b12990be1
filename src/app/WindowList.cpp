/*
 * Keeps the application's windows in front-to-back order by watching events. The filter installed
 * on the application object moves a window to the front of mOrder when it is shown or activated,
 * and windows() combines that order with the top-level widgets Qt knows. The application object
 * must exist before the first instance() call, since only the constructor installs the filter.
 */
#include "app/WindowList.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

WindowList& WindowList::instance()
{
    static WindowList* list = new WindowList();
    return *list;
}

WindowList::WindowList()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        setParent(app);
        app->installEventFilter(this);
    }
}

bool WindowList::isListed(const QWidget* widget)
{
    if (!widget || !widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool WindowList::isFloating(const QWidget* window)
{
    return window && window->windowType() == Qt::Tool;
}

bool WindowList::isGlobalFloating(const QWidget* window)
{
    return isFloating(window) && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QList<QWidget*> WindowList::windows() const
{
    QList<QWidget*> result;
    // Destroyed widgets leave null pointers behind, which are dropped here; that is why mOrder is
    // mutable.
    mOrder.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    for (const QPointer<QWidget>& window : std::as_const(mOrder)) {
        // Checked again because a widget's flags or parent may have changed since it was recorded.
        if (isListed(window))
            result.append(window.data());
    }
    // Top-level widgets can be asked for only when the application object is a QApplication.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QList<QWidget*> all = QApplication::topLevelWidgets();
        for (QWidget* window : all) {
            if (isListed(window) && !result.contains(window) &&
                !window->testAttribute(Qt::WA_DontShowOnScreen))
                result.append(window);
        }
    }
    return result;
}

void WindowList::bringToFront(QWidget* window)
{
    if (!window)
        return;
    // Removing the old entry first keeps each window in the list once: A, B, C becomes C, A, B
    // when C comes to the front.
    mOrder.removeIf([window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
    mOrder.prepend(window);
}

bool WindowList::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::WindowActivate) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && isListed(widget))
            bringToFront(widget);
    }
    return QObject::eventFilter(watched, event);
}
