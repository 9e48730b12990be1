#pragma once

#include <QString>

// A control that takes part in the menu bar's work while it has the focus: before a menu is shown
// or a shortcut is tried, the menu bar asks the focused control which items it enables, and it
// hands the control an item's command first. Items are named as in the menu model (MenuItemNames).
class MenuItemTarget
{
public:
    virtual ~MenuItemTarget() = default;

    // True when the control enables the item; false leaves the item as the menu bar set it.
    virtual bool isMenuItemEnabled(const QString& itemName) const = 0;
    // True when the control handled the item's command.
    virtual bool handleMenuItem(const QString& itemName) = 0;
};
