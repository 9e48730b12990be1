/*
 * Checks the menu model as a whole instead of single dispatch rules. One test gives each item with
 * a shortcut a handler that records its name, presses the keys in a real active window and expects
 * that name back. The other leaves out the window and checks which items the application object's
 * handlers make available by themselves. Both use names from the model, so a renamed item or a
 * changed shortcut shows up here.
 */
#include "controls/MenuHandlerTable.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuModel.h"

#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window with nothing focusable in it, so every key goes to the menus' handlers.
class BareWindow : public QMainWindow, public MenuHandlerTable
{
};

// Registers nothing in the shortcut test, where the window handles the keys; in the second test it
// is the one source of handlers.
class AppHandler : public QObject, public MenuHandlerTable
{
};

// Catches a shortcut that does nothing and one shared by two items, since each key press has to
// record its own item's name and no other.
TEST(MenuShortcutTest, EveryShortcutChoosesItsItemInTheFrontWindow)
{
    MenuModel bar;
    BareWindow window;
    AppHandler app;
    bar.installMenuBar(&window);
    bar.dispatcher().setApplicationHandler(&app);
    QStringList chosen;
    QStringList names;
    for (MenuItem* item : bar.allItems()) {
        // Items without a shortcut cannot be reached by a key. Skipping them also guarantees that
        // the first key combination read further down exists.
        if (item->shortcut().isEmpty())
            continue;
        names.append(item->name());
        // The name is copied into the handler, while the chosen list is shared by all handlers and
        // cleared before each key press.
        window.addMenuHandler(item->name(), [&chosen, name = item->name()] {
            chosen.append(name);
            return true;
        });
    }
    // The window's enabling step turns on what is not auto-enabled.
    window.setMenuEnabler([names](MenuModel& menus) {
        // Handlers alone would leave items that are not auto-enabled switched off, and their keys
        // would then do nothing.
        for (const QString& name : names)
            menus.item(name)->setEnabled(true);
    });
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Guards against a loop that silently tests too little. The number has to be changed along
    // with the model when a shortcut is added or removed.
    ASSERT_EQ(names.size(), 28);

    for (const QString& name : names) {
        // Takes the first combination of the sequence and splits it into the key and the modifiers
        // that keyClick needs.
        const QKeyCombination keys = bar.item(name)->shortcut()[0];
        chosen.clear();
        QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
        // Comparing with a list of one name fails if no handler ran, if a different one ran or if
        // several did.
        EXPECT_EQ(chosen, QStringList{name})
            << name.toStdString() << " " << bar.item(name)->shortcut().toString().toStdString();
    }
}

// Separates having a handler from being available. FileNew, FileOpen and EditPreferences get
// handlers here and still stay disabled, because they are not auto-enabled and no enabling step is
// set.
TEST(MenuShortcutTest, WithoutADocumentWindowOnlyTheApplicationsItemsAreAvailable)
{
    MenuModel bar;
    AppHandler app;
    // The names the application object handles.
    const QStringList appItems = {"FileNew",
                                  "FileNewDocumentforMediaFile",
                                  "FileOpen",
                                  "FileQuit",
                                  "MediaEnableShortcuts",
                                  "MediaEditShortcuts",
                                  "EditEditSnippets",
                                  "EditPreferences",
                                  "EditManageDevices",
                                  "EditSetUpFootPedal",
                                  "WindowShowSnippets",
                                  "WindowShowQuickRef",
                                  "WindowShowTips",
                                  "WindowShowBackups",
                                  "WindowShowStatus",
                                  "HelpGuide",
                                  "HelpLicense",
                                  "VisitWebSite",
                                  "VisitSupportPage",
                                  "VisitLabs",
                                  "HelpMakeSuggestion",
                                  "HelpReportBug",
                                  "AppleCheckforUpdates",
                                  "DebugMenuLogMemoryStatus",
                                  "DebugMenuDumpObjects",
                                  "TestWelcomeWizard",
                                  "DebugInspectMediaFileReferences",
                                  "DebugRevealv25Settings",
                                  "DebugCrashVerbexa"};
    // Nothing is dispatched in this test, so the answer does not matter; what counts is that a
    // handler exists under the name.
    for (const QString& name : appItems)
        app.addMenuHandler(name, [] { return true; });
    bar.dispatcher().setApplicationHandler(&app);
    // Reports that no window is in front, so the result does not depend on windows that happen to
    // be open.
    bar.dispatcher().setFrontWindowProvider([] { return nullptr; });
    // Has to follow the registrations, as it works from the handlers present at the time.
    // HelpDebug and AppleAbout become available without a handler under their own names: the first
    // through the items in its submenu, the second by itself.
    bar.dispatcher().enableMenus();

    // Auto-enabled items of the application are available by their handler alone.
    for (const char* name : {"FileNewDocumentforMediaFile", "FileQuit", "EditEditSnippets",
                             "EditSetUpFootPedal", "WindowShowSnippets", "WindowShowQuickRef",
                             "WindowShowTips", "WindowShowBackups", "WindowShowStatus", "HelpGuide",
                             "VisitLabs", "HelpReportBug", "HelpDebug", "DebugCrashVerbexa", "AppleAbout"})
        EXPECT_TRUE(bar.item(name)->isEnabled()) << name;
    // The rest wait for an enabling step, or for a transcript window in front.
    for (const char* name : {"FileNew",
                             "FileOpen",
                             "FileClose",
                             "FileSave",
                             "MediaEnableShortcuts",
                             "EditPreferences",
                             "AppleCheckforUpdates",
                             "TranscriptSettings",
                             "TranscriptSyncOnce",
                             "WindowMinimize",
                             "WindowZoom",
                             "ViewTimeline",
                             "ViewRemote",
                             "MediaShowInformation",
                             "MediaSelectFile",
                             "MediaReload",
                             "MediaMediaInspector",
                             "MediaGo",
                             "EditInsertTimeSeries",
                             "FileImportFormat",
                             "FileExportFormat"})
        EXPECT_FALSE(bar.item(name)->isEnabled()) << name;
}

} // namespace
