#pragma once

#include "menus/MenuHandler.h"

#include <QHash>
#include <QString>

#include <functional>

// A MenuHandler whose handlers are registered by item name, for objects that bind many items
// (the application object) and for tests.
class MenuHandlerTable : public MenuHandler
{
public:
    void addMenuHandler(const QString& name, std::function<bool()> handler);
    void addMenuArrayHandler(const QString& name, std::function<bool(int)> handler);
    void removeMenuHandler(const QString& name);
    void setMenuEnabler(std::function<void(MenuBar1&)> enabler) { mEnabler = std::move(enabler); }

    bool hasMenuHandler(const QString& name) const override;
    bool handleMenuItem(const QString& name) override;
    bool handleMenuItemArray(const QString& name, int index) override;
    void enableMenuItems(MenuBar1& menus) override;

private:
    QHash<QString, std::function<bool()>> mHandlers;
    QHash<QString, std::function<bool(int)>> mArrayHandlers;
    std::function<void(MenuBar1&)> mEnabler;
};
