#pragma once

#include "menus/MenuItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class MenuDispatcher;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// The program's one menu model: seven menus of named items, built once. Every window that shows
// menus gets its own menu bar made from this model, so all windows show the same items and each
// item exists once. Items are found by name; handlers are reached through the dispatcher.
// Also called MenuBar1.
class MenuModel : public QObject
{
    Q_OBJECT

public:
    // Builds the seven menus in their order on the bar.
    explicit MenuModel(QObject* parent = nullptr);
    ~MenuModel() override;

    // The shared model of the run, built on first use and kept until the application object goes.
    static MenuModel& shared();

    // The seven top-level items, in bar order (each holds its menu).
    QList<MenuItem*> topLevelItems() const { return mTopLevel; }
    // Every item of the bar, depth first, submenu items before their children.
    QList<MenuItem*> allItems() const;

    // The item of that name anywhere in the bar (for an item array, member 0); null when missing.
    MenuItem* item(const QString& name) const;
    // As item, but a missing name raises KeyNotFoundException.
    MenuItem* requireItem(const QString& name) const;
    // The menu of a top-level item or submenu; null when missing or not a submenu.
    QMenu* menu(const QString& name) const;
    // The item that holds the given item (the submenu or top-level item), or null.
    MenuItem* parentItem(const MenuItem* child) const;

    // Item arrays: members share their name and differ by index (the template is member 0).
    MenuItem* arrayMember(const QString& name, int index) const;
    int arrayCount(const QString& name) const;
    // A new member after the last, with the template's definition and the next index.
    MenuItem* newArrayMember(const QString& name);

    // Appends an item at the end of the named menu; the bar takes it over.
    MenuItem* appendItem(const QString& menuName, std::unique_ptr<MenuItem> item);
    // Takes the item out of its menu and discards it (a submenu with everything in it).
    // False when no item has that name.
    bool removeItem(const QString& name);
    bool removeItem(MenuItem* item);

    // A menu bar for a window, holding the shared menus.
    QMenuBar* createMenuBar(QWidget* parent);
    void installMenuBar(QMainWindow* window);
    // Whether a menu bar made by createMenuBar is on screen (menu shortcuts need one).
    bool hasVisibleMenuBar() const;

    MenuDispatcher& dispatcher() { return *mDispatcher; }

private:
    struct Row;
    void build(const QString& topName, const Row* rows, size_t count);
    void addTopLevel(const QString& name, const QString& caption, bool autoEnabled);
    QMenu* newMenu(MenuItem* owner);
    void collect(QMenu* menu, QList<MenuItem*>& out) const;
    void forgetMenus(MenuItem* item);

    void FileMenu();
    void EditMenu();
    void ViewMenu();
    void MediaMenu();
    void TranscriptMenu();
    void WindowMenu();
    void HelpMenu();

    QList<MenuItem*> mTopLevel;
    std::vector<std::unique_ptr<QMenu>> mMenus;
    QList<QPointer<QMenuBar>> mBars;
    std::unique_ptr<MenuDispatcher> mDispatcher;
};
