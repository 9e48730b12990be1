/*
 * Answers menu queries from a vector of rows, with a hash from item name to row position. row()
 * finds or creates a row for the methods that change the table, while find() only looks, so
 * queries never add rows. Rows are never erased or reordered, which keeps the stored positions
 * valid.
 */
#include "controls/MenuHandlerTable.h"

void MenuHandlerTable::addRows(std::vector<Row> rows)
{
    for (Row& added : rows) {
        const QString name = added.name;
        // The whole row is replaced, its enabled and checked functions included; addMenuHandler
        // swaps only the handler.
        row(name) = std::move(added);
    }
}

MenuHandlerTable::Row& MenuHandlerTable::row(const QString& name)
{
    const auto it = mIndex.constFind(name);
    if (it != mIndex.constEnd())
        return mRows[*it];
    // Must come before push_back: the size is then the new row's position, 0 for the first one.
    // The reference returned below lasts only until the next append, which may move the rows.
    mIndex.insert(name, mRows.size());
    mRows.push_back(Row{name, {}, {}, {}});
    return mRows.back();
}

const MenuHandlerTable::Row* MenuHandlerTable::find(const QString& name) const
{
    const auto it = mIndex.constFind(name);
    return it == mIndex.constEnd() ? nullptr : &mRows[*it];
}

void MenuHandlerTable::addMenuHandler(const QString& name, std::function<bool()> handler)
{
    row(name).handler = std::move(handler);
}

void MenuHandlerTable::addMenuArrayHandler(const QString& name, std::function<bool(int)> handler)
{
    // A row holds one handler, so this displaces a plain handler of the same name, and the other
    // way round.
    row(name).handler = std::move(handler);
}

void MenuHandlerTable::removeMenuHandler(const QString& name)
{
    // The check keeps row() from creating an entry for an unknown name. Only the handler is
    // cleared; the row still reports its enabled and checked state.
    if (mIndex.contains(name))
        row(name).handler = std::monostate();
}

bool MenuHandlerTable::hasMenuHandler(const QString& name) const
{
    const Row* found = find(name);
    return found && !std::holds_alternative<std::monostate>(found->handler);
}

bool MenuHandlerTable::handleMenuItem(const QString& name)
{
    const Row* found = find(name);
    // get_if gives null when the row holds an array handler, so an item array called without an
    // index counts as not handled.
    const auto* handler = found ? std::get_if<std::function<bool()>>(&found->handler) : nullptr;
    if (!handler || !*handler)
        return false;
    // A copy, so a handler may remove itself while it runs.
    const std::function<bool()> run = *handler;
    return run();
}

bool MenuHandlerTable::handleMenuItemArray(const QString& name, int index)
{
    const Row* found = find(name);
    const auto* handler = found ? std::get_if<std::function<bool(int)>>(&found->handler) : nullptr;
    if (!handler || !*handler)
        return false;
    // Copied for the same reason as in handleMenuItem.
    const std::function<bool(int)> run = *handler;
    return run(index);
}

MenuHandler::ItemState MenuHandlerTable::menuItemState(const QString& name) const
{
    const Row* found = find(name);
    if (!found)
        return {};
    ItemState state;
    // Without a function the field stays empty, which leaves what broader handlers set; false
    // would override it.
    if (found->enabled)
        state.enabled = found->enabled();
    if (found->checked)
        state.checked = found->checked();
    return state;
}

void MenuHandlerTable::enableMenuItems(MenuModel& menus)
{
    if (mEnabler)
        mEnabler(menus);
}
