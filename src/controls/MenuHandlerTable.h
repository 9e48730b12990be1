#pragma once

#include "controls/MenuHandler.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// A MenuHandler made of one row per item name: the item's handler, and what the enabling step sets
// of it, enabled and checked. An object that binds many items (the application object, the
// transcript window) types each name once, in its table; tests register single handlers.
class MenuHandlerTable : public MenuHandler
{
public:
    // A plain item's handler, or an item array's, which is given the chosen member's index; none
    // for a row that only enables or checks its item.
    using Handler = std::variant<std::monostate, std::function<bool()>, std::function<bool(int)>>;
    // The item's state at the enabling step; none (or no function) leaves the item as it is.
    using State = std::function<std::optional<bool>()>;

    struct Row
    {
        QString name;
        Handler handler;
        State enabled;
        State checked;
    };

    MenuHandlerTable() = default;
    explicit MenuHandlerTable(std::vector<Row> rows) { addRows(std::move(rows)); }

    // A row of a name already in the table replaces it.
    void addRows(std::vector<Row> rows);
    void addMenuHandler(const QString& name, std::function<bool()> handler);
    void addMenuArrayHandler(const QString& name, std::function<bool(int)> handler);
    void removeMenuHandler(const QString& name);
    void setMenuEnabler(std::function<void(MenuModel&)> enabler) { mEnabler = std::move(enabler); }

    bool hasMenuHandler(const QString& name) const override;
    bool handleMenuItem(const QString& name) override;
    bool handleMenuItemArray(const QString& name, int index) override;
    // The row's enabled and checked state.
    ItemState menuItemState(const QString& name) const override;
    // Runs the enabler.
    void enableMenuItems(MenuModel& menus) override;

private:
    Row& row(const QString& name);
    const Row* find(const QString& name) const;

    std::vector<Row> mRows;
    QHash<QString, std::size_t> mIndex;
    std::function<void(MenuModel&)> mEnabler;
};
