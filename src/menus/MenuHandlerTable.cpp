/*
 * Keeps handlers in two hashes by item name, one for plain items and one for arrays, and answers
 * the dispatcher from them; a name without a callable handler returns false, so the search can go
 * on to the next object.
 */
#include "menus/MenuHandlerTable.h"

void MenuHandlerTable::addMenuHandler(const QString& name, std::function<bool()> handler)
{
    // Registering a name again replaces its earlier handler.
    mHandlers.insert(name, std::move(handler));
}

void MenuHandlerTable::addMenuArrayHandler(const QString& name, std::function<bool(int)> handler)
{
    mArrayHandlers.insert(name, std::move(handler));
}

void MenuHandlerTable::removeMenuHandler(const QString& name)
{
    mHandlers.remove(name);
    mArrayHandlers.remove(name);
}

bool MenuHandlerTable::hasMenuHandler(const QString& name) const
{
    return mHandlers.contains(name) || mArrayHandlers.contains(name);
}

bool MenuHandlerTable::handleMenuItem(const QString& name)
{
    const auto it = mHandlers.constFind(name);
    // Calling an empty std::function would throw, so it counts as not handled.
    if (it == mHandlers.constEnd() || !*it)
        return false;
    // A copy, so a handler may remove itself while it runs.
    const std::function<bool()> handler = *it;
    return handler();
}

bool MenuHandlerTable::handleMenuItemArray(const QString& name, int index)
{
    const auto it = mArrayHandlers.constFind(name);
    if (it == mArrayHandlers.constEnd() || !*it)
        return false;
    const std::function<bool(int)> handler = *it;
    return handler(index);
}

void MenuHandlerTable::enableMenuItems(MenuBar1& menus)
{
    if (mEnabler)
        mEnabler(menus);
}
