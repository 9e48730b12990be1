#pragma once

#include <QString>

class MenuModel;

// What a control, a window or the application object offers the menus. A chosen item is offered
// by name to the focused control, then the front window, then the application; the first handler
// that returns true ends the search.
class MenuHandler
{
public:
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
    // The enabling step: enables, disables, checks or re-captions items before the menus are used.
    virtual void enableMenuItems(MenuModel& menus) { (void)menus; }
};
