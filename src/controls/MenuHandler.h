#pragma once

#include <QString>

#include <optional>

class MenuModel;

// What a control, a window or the application object offers the menus. A chosen item is offered
// by name to the focused control, then the front window, then the application; the first handler
// that returns true ends the search. Before the menus are used, the menu bar asks each reachable
// handler, the broadest first, for the state of every item.
class MenuHandler
{
public:
    // What the enabling step sets of an item; a part left empty stays as the broader handlers
    // (or the item's own defaults) set it.
    struct ItemState
    {
        std::optional<bool> enabled;
        std::optional<bool> checked;
    };

    virtual ~MenuHandler() = default;

    // Whether this object declares a handler for the item name (for an item array, its name).
    // An auto-enabled item is enabled exactly when some reachable object declares one.
    virtual bool hasMenuHandler(const QString& name) const = 0;
    // Runs the handler of a plain item; true when the item was handled.
    virtual bool handleMenuItem(const QString& name) = 0;
    // Runs the handler of an item-array member with the member's index.
    virtual bool handleMenuItemArray(const QString& name, int index)
    {
        (void)name;
        (void)index;
        return false;
    }
    // The item's state while this object is reachable.
    virtual ItemState menuItemState(const QString& name) const
    {
        (void)name;
        return {};
    }
    // True when this object enables the item.
    bool isMenuItemEnabled(const QString& name) const { return menuItemState(name).enabled.value_or(false); }
    // The rest of the enabling step, run after the items' states are set: what is more than an
    // item's state (a caption such as "Undo Typing") or belongs to a part the object holds.
    virtual void enableMenuItems(MenuModel& menus) { (void)menus; }
};
