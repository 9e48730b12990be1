#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <QWidget>

// The application's windows, front-most first, hidden ones included. The desktop does not tell a
// program the stacking order of its windows, so the list keeps its own: a window moves to the
// front when it is shown or activated, windows it has not seen yet come last, and a window leaves
// the list when it is destroyed. Popups, tool tips and menus are not windows here.
class WindowList : public QObject
{
    Q_OBJECT

public:
    // The list of the running application, watching it from the first call on.
    static WindowList& instance();

    QList<QWidget*> windows() const;
    // Puts a window in front (showing it through the list does this too).
    void bringToFront(QWidget* window);

    // Tool windows (palettes) are floating; a tool window that stays on top is a global floating one.
    static bool isFloating(const QWidget* window);
    static bool isGlobalFloating(const QWidget* window);
    static bool isListed(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowList();
    mutable QList<QPointer<QWidget>> mOrder;
};
