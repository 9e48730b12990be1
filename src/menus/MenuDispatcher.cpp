#include "menus/MenuDispatcher.h"

#include "controls/MenuHandler.h"
#include "controls/MenuItemNames.h"
#include "menus/MenuModel.h"
#include "menus/PlatformTextEditing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include <utility>

namespace {

// Submenus whose state the enabling steps set; any other auto-enabled submenu is available
// whenever one of its items is.
bool isSteppedSubmenu(const QString& name)
{
    return name == MenuItemNames::FileOpenRecent || name == MenuItemNames::FileImport ||
           name == MenuItemNames::FileExportList || name == MenuItemNames::ViewPixelAspectRatio;
}

bool anyChildEnabled(const MenuItem* submenu)
{
    const QList<QAction*> actions = submenu->menu<QMenu*>()->actions();
    for (QAction* action : actions) {
        if (!action->isSeparator() && action->isVisible() && action->isEnabled())
            return true;
    }
    return false;
}

} // namespace

MenuDispatcher::MenuDispatcher(MenuModel& bar) : mBar(bar)
{
    mQuitSequence = [] { QCoreApplication::quit(); };
    if (qApp) {
        qApp->installEventFilter(this);
        if (auto* app = qobject_cast<QApplication*>(qApp))
            connect(app, &QApplication::focusChanged, this, &MenuDispatcher::scheduleEnableMenus);
    }
}

MenuDispatcher::~MenuDispatcher()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void MenuDispatcher::setApplicationHandler(QObject* handler)
{
    mApplication = handler;
}

bool MenuDispatcher::isFloatingWindow(const QWidget* window)
{
    if (!window)
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
}

QWidget* MenuDispatcher::frontWindow() const
{
    if (mFrontWindowProvider)
        return mFrontWindowProvider();
    QWidget* active = QApplication::activeWindow();
    if (active && !isFloatingWindow(active))
        return active;
    // A palette in front leaves the window behind it in charge of the menus.
    if (mLastFrontWindow && mLastFrontWindow->isVisible())
        return mLastFrontWindow.data();
    return nullptr;
}

QWidget* MenuDispatcher::focusedControl() const
{
    QWidget* widget = QApplication::focusWidget();
    while (widget && !widget->isWindow()) {
        if (dynamic_cast<MenuHandler*>(widget))
            return widget;
        widget = widget->parentWidget();
    }
    return nullptr;
}

MenuHandler* MenuDispatcher::focusedControlHandler() const
{
    return dynamic_cast<MenuHandler*>(focusedControl());
}

MenuHandler* MenuDispatcher::frontWindowHandler() const
{
    return dynamic_cast<MenuHandler*>(frontWindow());
}

MenuHandler* MenuDispatcher::applicationHandler() const
{
    return dynamic_cast<MenuHandler*>(mApplication.data());
}

bool MenuDispatcher::isHandlerReachable(const QString& name) const
{
    for (const MenuHandler* handler : {focusedControlHandler(), frontWindowHandler(), applicationHandler()}) {
        if (handler && handler->hasMenuHandler(name))
            return true;
    }
    return false;
}

void MenuDispatcher::adopt(MenuItem* item)
{
    QPointer<MenuItem> guarded(item);
    connect(item, &QAction::triggered, this, [this, guarded] {
        if (guarded)
            itemTriggered(guarded.data());
    });
}

void MenuDispatcher::itemTriggered(MenuItem* item)
{
    // The platform flips a checkable item's mark on every choice; here the marks belong to the
    // enabling steps, so the flip is taken back before any handler looks at it.
    if (item->isCheckable())
        item->setChecked(!item->isChecked());
    // The state may have moved on since the menu was enabled; a choice that is no longer
    // available is dropped.
    enableMenus();
    if (!item->isEnabled() || !item->isVisible())
        return;
    try {
        dispatch(item);
    } catch (...) {
        if (!mErrorHandler)
            throw;
        mErrorHandler(std::current_exception());
    }
    scheduleEnableMenus();
}

bool MenuDispatcher::dispatch(MenuItem* item)
{
    if (!item || item->isSeparator())
        return false;
    if (item->actsByItself())
        return item->itemAction();

    // Everything the search needs is read now: a handler may remove the item.
    const QString name = item->objectName();
    const int index = item->index();
    const MenuItem::Kind kind = item->kind();
    const auto offer = [&name, index](MenuHandler* handler) {
        if (!handler)
            return false;
        return index >= 0 ? handler->handleMenuItemArray(name, index) : handler->handleMenuItem(name);
    };

    if (offer(focusedControlHandler()))
        return true;
    if (PlatformTextEditing::handle(QApplication::focusWidget(), name))
        return true;
    if (offer(frontWindowHandler()))
        return true;
    if (offer(applicationHandler()))
        return true;
    if (kind == MenuItem::Kind::Quit && mQuitSequence)
        mQuitSequence();
    return false;
}

void MenuDispatcher::setItemStates(const MenuHandler& handler, MenuModel& bar)
{
    const QList<MenuItem*> items = bar.allItems();
    QSet<QString> seen;
    for (MenuItem* item : items) {
        if (item->isSeparator())
            continue;
        const QString name = item->objectName();
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        const MenuHandler::ItemState state = handler.menuItemState(name);
        if (state.enabled)
            item->setEnabled(*state.enabled);
        if (state.checked)
            item->setCheckMark(*state.checked);
    }
}

void MenuDispatcher::scheduleEnableMenus()
{
    if (mScheduled)
        return;
    mScheduled = true;
    QMetaObject::invokeMethod(this, &MenuDispatcher::enableMenus, Qt::QueuedConnection);
}

void MenuDispatcher::enableMenus()
{
    mScheduled = false;
    ++mEnableCount;

    MenuHandler* control = focusedControlHandler();
    MenuHandler* window = frontWindowHandler();
    MenuHandler* application = applicationHandler();
    const auto reachable = [&](const QString& name) {
        return (control && control->hasMenuHandler(name)) || (window && window->hasMenuHandler(name)) ||
               (application && application->hasMenuHandler(name));
    };

    const QList<MenuItem*> items = mBar.allItems();
    const QList<MenuItem*> topLevel = mBar.topLevelItems();
    for (MenuItem* item : items) {
        if (topLevel.contains(item)) {
            item->setEnabled(true);
            continue;
        }
        if (item->isSeparator())
            continue;
        // Captions that a text field replaced (for example "Undo Typing") return to the
        // defined ones; the field now in focus sets its own again below.
        const QString name = item->objectName();
        if (name == MenuItemNames::EditUndo || name == MenuItemNames::EditRedo)
            item->setText(item->definedCaption());
        const bool on = item->autoEnabled() && !item->isSubmenu() && !item->actsByItself() && reachable(name);
        item->setEnabled(on);
    }

    // The broadest step first, so the more particular ones have the last word.
    const auto enable = [this](MenuHandler& handler) {
        setItemStates(handler, mBar);
        handler.enableMenuItems(mBar);
    };
    if (application)
        enable(*application);
    if (window && window != application)
        enable(*window);
    PlatformTextEditing::enable(QApplication::focusWidget(), mBar);
    if (control && control != window && control != application)
        enable(*control);

    for (MenuItem* item : items) {
        if (item->actsByItself())
            item->itemEnableMenu();
    }
    // Innermost submenus first, so a submenu inside a submenu counts for its holder.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        MenuItem* item = *it;
        if (item->isSubmenu() && item->autoEnabled() && !topLevel.contains(item) &&
            !isSteppedSubmenu(item->objectName()))
            item->setEnabled(anyChildEnabled(item));
    }
}

bool MenuDispatcher::shortcutWanted(int key, Qt::KeyboardModifiers modifiers) const
{
    const QKeyCombination pressed(modifiers & ~Qt::KeypadModifier, Qt::Key(key));
    const QList<MenuItem*> items = mBar.allItems();
    for (const MenuItem* item : items) {
        const QKeySequence sequence = item->shortcut();
        if (!sequence.isEmpty() && sequence[0] == pressed && item->isEnabled() && item->isVisible())
            return true;
    }
    return false;
}

MenuItem* MenuDispatcher::editingItemForKey(const QKeyEvent* event) const
{
    // The editing items and the desktop's own keys for them, which every text control answers.
    static const std::pair<QLatin1String, QKeySequence::StandardKey> items[] = {
        {MenuItemNames::EditUndo, QKeySequence::Undo},
        {MenuItemNames::EditRedo, QKeySequence::Redo},
        {MenuItemNames::EditCut, QKeySequence::Cut},
        {MenuItemNames::EditCopy, QKeySequence::Copy},
        {MenuItemNames::EditPaste, QKeySequence::Paste},
        {MenuItemNames::EditClear, QKeySequence::Delete},
        {MenuItemNames::EditSelectAll, QKeySequence::SelectAll},
    };
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    for (const auto& [name, standard] : items) {
        MenuItem* item = mBar.item(name);
        if (item == nullptr || item->shortcut().isEmpty() || item->shortcut()[0] != pressed)
            continue;
        if (event->matches(standard))
            return nullptr;
        QWidget* focus = QApplication::focusWidget();
        const MenuHandler* control = focusedControlHandler();
        const bool answers = (control != nullptr && control->hasMenuHandler(item->objectName())) ||
                             PlatformTextEditing::isPlatformText(focus);
        return answers ? item : nullptr;
    }
    return nullptr;
}

MenuItem* MenuDispatcher::quitItemForKey(const QKeyEvent* event) const
{
    const QKeyCombination pressed(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    const QList<MenuItem*> items = mBar.allItems();
    for (MenuItem* item : items) {
        if (item->kind() == MenuItem::Kind::Quit && !item->shortcut().isEmpty() &&
            item->shortcut()[0] == pressed)
            return item;
    }
    return nullptr;
}

bool MenuDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Under a modal dialog, or with no menu bar shown, the menus' shortcuts cannot act; the
        // editing items' keys still reach the focused text control, so that Redo is Ctrl+Y in
        // every field as the Edit menu says, not only where the desktop's own key happens to be
        // the same, and the quit item's key quits from every window, which asks about unsaved
        // work as a quit does anywhere. Only the first delivery counts: an ignored key goes on to
        // the parents. (A window without a focused control gets its keys itself.)
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        QWidget* firstReceiver =
            QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!(keyEvent->modifiers() & command) || watched != firstReceiver ||
            QApplication::activePopupWidget() ||
            (!QApplication::activeModalWidget() && mBar.hasVisibleMenuBar()))
            break;
        MenuItem* item = editingItemForKey(keyEvent);
        if (item == nullptr)
            item = quitItemForKey(keyEvent);
        if (item == nullptr)
            break;
        enableMenus();
        if (!item->isEnabled())
            break;
        itemTriggered(item);
        return true;
    }
    case QEvent::ShortcutOverride: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        // Every menu shortcut carries a command modifier; plain typing never costs an enabling run.
        if (!watched->isWidgetType() || !(keyEvent->modifiers() & command))
            break;
        enableMenus();
        // A menu shortcut wins over a text field's own binding of the same key, as menus do on
        // every desktop that has a menu bar per application; the standard editing items still
        // reach the field through dispatch. Under a modal dialog or an open popup the field keeps
        // its keys, since the shortcut could not act there.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
            !mBar.hasVisibleMenuBar())
            break;
        if (shortcutWanted(keyEvent->key(), keyEvent->modifiers())) {
            keyEvent->ignore();
            return true;
        }
        break;
    }
    case QEvent::WindowActivate:
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && !isFloatingWindow(widget))
                mLastFrontWindow = widget;
            scheduleEnableMenus();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
