#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class MenuModel;
class MenuHandler;
class MenuItem;
class QKeyEvent;
class QWidget;

// Carries chosen menu items to their handlers and keeps the items' enabled states current.
//
// A chosen item is offered by name to the control with the keyboard focus (or the nearest of its
// containers that handles menus), then to the front window (the frontmost window that is not a
// floating palette), then to the application object; the first handler that returns true ends
// the search. The standard editing items fall back to the platform's own text fields.
//
// The menus are enabled again whenever they are about to be used: before a menu opens, when the
// focus or the active window changes, and before a shortcut is matched, since a shortcut reaches
// only an item that is already enabled.
class MenuDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit MenuDispatcher(MenuModel& bar);
    ~MenuDispatcher() override;

    // The application object's handler; the object must also be a MenuHandler. Held weakly.
    void setApplicationHandler(QObject* handler);
    // Replaces how the front window is found (the application's window registry knows the order).
    void setFrontWindowProvider(std::function<QWidget*()> provider)
    {
        mFrontWindowProvider = std::move(provider);
    }
    // What choosing the quit item does when no handler reported it handled.
    void setQuitSequence(std::function<void()> quit) { mQuitSequence = std::move(quit); }
    // Where an error goes that the handler of a chosen item lets escape (the application's
    // handler of uncaught errors). It is caught before it can unwind through the menu's own
    // code; without a handler it goes on to the event loop.
    void setErrorHandler(std::function<void(std::exception_ptr)> handler)
    {
        mErrorHandler = std::move(handler);
    }

    QWidget* frontWindow() const;
    // The control with the keyboard focus, or the nearest of its containers, that takes part in
    // the menus (a MenuHandler); null when none does.
    QWidget* focusedControl() const;
    MenuHandler* focusedControlHandler() const;
    MenuHandler* frontWindowHandler() const;
    MenuHandler* applicationHandler() const;
    bool isHandlerReachable(const QString& name) const;

    // Offers the item to its handlers as a choice of the item does; true when one handled it.
    bool dispatch(MenuItem* item);

    // Sets each item of the bar to the state the handler gives it (an item array's first member
    // stands for the array), as the enabling runs do for every reachable handler.
    static void setItemStates(const MenuHandler& handler, MenuModel& bar);

    // Palettes (tool windows), popups and tool tips never count as the front window.
    static bool isFloatingWindow(const QWidget* window);

    // How many times the menus were enabled (for checking when it happens).
    int enableCount() const { return mEnableCount; }

public Q_SLOTS:
    // Runs the enabling rules now.
    void enableMenus();
    // Runs them once the current event is done (several requests make one run).
    void scheduleEnableMenus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MenuModel;
    void adopt(MenuItem* item);
    void itemTriggered(MenuItem* item);
    bool shortcutWanted(int key, Qt::KeyboardModifiers modifiers) const;
    // The standard editing item whose menu key the event is, where the focused text control does
    // not bind that key itself; null otherwise.
    MenuItem* editingItemForKey(const QKeyEvent* event) const;
    // The quit item when the key is its shortcut, else null.
    MenuItem* quitItemForKey(const QKeyEvent* event) const;

    MenuModel& mBar;
    QPointer<QObject> mApplication;
    QPointer<QWidget> mLastFrontWindow;
    std::function<QWidget*()> mFrontWindowProvider;
    std::function<void()> mQuitSequence;
    std::function<void(std::exception_ptr)> mErrorHandler;
    bool mScheduled = false;
    int mEnableCount = 0;
};
