/*
 * Checks how open windows are registered, listed in a menu, marked as the front one and hidden for
 * a while. The registry files windows under a key and keeps a menu item for them once it has a
 * menu; the items take their caption from the window title and their check mark from the window
 * list. That list is one object for the whole process, so tests put their own windows in front
 * before they ask about the order. Palettes are parentless tool windows, which the front window
 * test passes over and the floating layer hides and shows.
 */
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/WindowList.h"
#include "app/ZanWindowManager.h"
#include "app/ZanWindowMenuItem.h"
#include "window/WindowServices.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class Registry : public ZanWindowManager
{
public:
    using ZanWindowManager::make_key;
};

// Showing a palette must not take the activation from the document windows, hence the attribute
// set before anyone calls show().
std::unique_ptr<QWidget> palette(const QString& title)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool);
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    return window;
}

} // namespace

TEST(WindowRegistry, KeysAreIdAndNameInLowerCase)
{
    EXPECT_EQ(Registry::make_key(-1, "735"), "-1.735");
    EXPECT_EQ(Registry::make_key(4, "Doc"), "4.doc");
}

TEST(WindowRegistry, RegistersEachTimeUnderAFreshNameAndRemovesOneAtATime)
{
    QMenu menu;
    Registry registry;
    registry.manageWindowMenu(&menu);
    QWidget window;
    window.setWindowTitle("Interview.verdoc");
    // Without an id and name the registry makes up a fresh name, so the same window can be in it
    // twice. One removal then takes away one entry and its menu item, not both.
    registry.addWindow(&window);
    registry.addWindow(&window);
    EXPECT_EQ(registry.countWindows(), 2);
    ASSERT_EQ(registry.menuItems().size(), 2);
    EXPECT_EQ(registry.menuItems()[0]->text(), "Interview.verdoc");
    registry.removeWindow(&window);
    EXPECT_EQ(registry.countWindows(), 1);
    EXPECT_EQ(registry.menuItems().size(), 1);
}

TEST(WindowRegistry, ATakenKeyOrAnUnknownWindowChangesNothing)
{
    QMenu menu;
    Registry registry;
    registry.manageWindowMenu(&menu);
    QWidget first;
    QWidget second;
    registry.addWindow(&first, 7, "Name");
    // Both names give the key "7.name", so the second window is turned away. Removing it later
    // finds nothing and must leave the first one alone.
    registry.addWindow(&second, 7, "NAME");
    EXPECT_EQ(registry.getWindow(7, "name"), &first);
    EXPECT_EQ(registry.menuItems().size(), 1);
    registry.removeWindow(&second);
    EXPECT_EQ(registry.countWindows(), 1);
    EXPECT_EQ(registry.menuItems().size(), 1);
}

TEST(WindowRegistry, WithoutAMenuWindowsAreStillCounted)
{
    Registry registry;
    QWidget window;
    registry.addWindow(&window, 1, "a");
    EXPECT_EQ(registry.countWindows(), 1);
    EXPECT_TRUE(registry.menuItems().isEmpty());
}

TEST(WindowRegistry, CaptionsLoseTheSuffixInAnyLetterCase)
{
    // The suffix is cut only from the end of a title and only when it matches; the last case has a
    // suffix of 13 characters against a title of 5, so a comparison by position must not run off
    // the front.
    const struct
    {
        QString suffix;
        QString title;
        QString caption;
    } cases[] = {
        {"", "Talk - Verbexa", "Talk - Verbexa"},
        {" - verbexa", "Talk - VERBEXA", "Talk"},
        {" - Verbexa", "Talk", "Talk"},
        {"a long suffix", "short", "short"},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.setWindowTitle(c.title);
        ZanWindowMenuItem item;
        item.setWindow(&window, c.suffix);
        EXPECT_EQ(item.text(), c.caption) << c.title.toStdString();
    }
    ZanWindowMenuItem empty;
    empty.updateTitle();
    EXPECT_EQ(empty.text(), "Untitled");
}

TEST(WindowRegistry, TheFrontWindowCarriesTheCheckMarkNotAPalette)
{
    QWidget back;
    QWidget front;
    back.show();
    front.show();
    auto tool = palette("Snippets");
    tool->show();
    ZanWindowMenuItem backItem;
    backItem.setWindow(&back, "");
    ZanWindowMenuItem frontItem;
    frontItem.setWindow(&front, "");
    WindowList::instance().bringToFront(&front);
    // The palette is now first in the window list, yet the mark belongs to the first window that
    // is no palette. The marks are worked out in itemEnableMenu(), so it is called before they are
    // read.
    WindowList::instance().bringToFront(tool.get());
    backItem.itemEnableMenu();
    frontItem.itemEnableMenu();
    EXPECT_FALSE(backItem.isChecked());
    EXPECT_TRUE(frontItem.isChecked());

    // Choosing an item brings its window to the front.
    backItem.trigger();
    backItem.itemEnableMenu();
    frontItem.itemEnableMenu();
    EXPECT_TRUE(backItem.isChecked());
    EXPECT_FALSE(frontItem.isChecked());
}

// The window list keeps hidden windows (a hidden backups window, a window not shown yet): they
// are not in front of anything, so neither the check mark nor the menus' front window is theirs.
TEST(WindowRegistry, AHiddenWindowIsNeverTheFrontWindow)
{
    QWidget shown;
    shown.setWindowTitle("Talk.verdoc");
    shown.show();
    QWidget hidden;
    hidden.setWindowTitle("Verbexa Backups");
    hidden.show();
    hidden.hide();
    QWidget neverShown;
    neverShown.setWindowTitle("Not yet");
    WindowList::instance().bringToFront(&shown);
    WindowList::instance().bringToFront(&hidden);
    WindowList::instance().bringToFront(&neverShown);
    // Makes sure the list really starts with a window that was never shown; otherwise the next
    // check would pass without skipping anything.
    ASSERT_EQ(WindowList::instance().windows().first(), &neverShown);
    EXPECT_EQ(ZanWindowMenuItem::getFrontWindow(), &shown);
    ZanWindowMenuItem shownItem;
    shownItem.setWindow(&shown, "");
    ZanWindowMenuItem hiddenItem;
    hiddenItem.setWindow(&hidden, "");
    shownItem.itemEnableMenu();
    hiddenItem.itemEnableMenu();
    EXPECT_TRUE(shownItem.isChecked());
    EXPECT_FALSE(hiddenItem.isChecked());

    // With no visible window left there is no front window, and the mark set a moment ago must go.
    shown.hide();
    EXPECT_EQ(ZanWindowMenuItem::getFrontWindow(), nullptr);
    shownItem.itemEnableMenu();
    EXPECT_FALSE(shownItem.isChecked());
}

TEST(WindowRegistry, TheFloatingLayerHidesVisiblePalettesAndShowsThemAgainOnce)
{
    Registry registry;
    auto shown = palette("Shortcuts");
    auto hidden = palette("Tips");
    auto onTop = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    shown->show();
    onTop->show();
    registry.setFloatingLayerVisible(false);
    // The second call finds no visible palette. It must not replace the remembered set with an
    // empty one, or nothing would come back. The palette that was hidden from the start stays
    // hidden, and the one kept on top is left alone throughout.
    registry.setFloatingLayerVisible(false);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(onTop->isVisible());
    registry.setFloatingLayerVisible(true);
    registry.setFloatingLayerVisible(true);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
}

// Printing hides the palettes; an error while printing must not leave them hidden for the rest
// of the run.
TEST(WindowRegistry, PalettesComeBackWhenPrintingEndsWithAnError)
{
    Registry registry;
    auto shown = palette("Snippets");
    shown->show();
    // The transcript window's print hides them through this guard, over the application's layer.
    WindowServices::floatingLayer.install(WindowServices::FloatingLayer{
        [&registry] { return registry.floatingLayerVisible(); },
        [&registry](bool visible) { registry.setFloatingLayerVisible(visible); }});
    try {
        // The guard hides the layer when it is made and shows it when it is destroyed. Leaving the
        // block by the exception destroys it before the handler runs, so the palettes are back by
        // the checks below.
        WindowServices::FloatingLayerHidden hidden;
        EXPECT_FALSE(shown->isVisible());
        throw std::runtime_error("printer gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(registry.floatingLayerVisible());
    EXPECT_TRUE(shown->isVisible());
}
