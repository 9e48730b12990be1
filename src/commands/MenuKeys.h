#pragma once

#include "system/ProcessHook.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class InputCombo;
class KeyCombo;
class MenuModel;

// The keys of the menu items, which stay theirs. The key monitor sees every key before the menus
// do, so a shortcut on a menu item's key would take the key from the item: File > Quit would lose
// Ctrl+Q without a word. No trigger is taken on such a key, and a key press that is one goes to its
// menu item whatever the shortcut set holds (a file edited by hand, or one of an older version).
class MenuKeys
{
public:
    struct Item
    {
        QString name; // as the user finds it: "File > Quit"
        QKeySequence keys;
    };
    using Source = std::function<QList<Item>()>;

    // The menu items with keys; none until the application installs its menus.
    static void install(Source source);
    // The items of the menu model, each named by its menu's caption and its own.
    static void installFrom(const MenuModel& menus);

    // The menu item whose key the trigger is, or an empty text: a key trigger of the same key and
    // modifier keys as the item's. A device trigger never is one.
    static QString holderOf(const InputCombo* trigger);

private:
    static ProcessHook<Source>& source();
};
