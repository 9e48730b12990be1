/*
 * Builds the application's menu rows, each pairing an item name with up to three callables: the
 * command, the enabling test and the check mark's state. Building the list runs no command; the
 * lambdas wait until an item is chosen or the enabling step asks. Those that need the application
 * hold a plain pointer to it, so the rows must not be used after it is gone. Friendship with App
 * lets them reach its private preferences, shortcut set, status window and bug reporter.
 */
#include "app/AppMenuTable.h"

#include "app/App.h"
#include "commands/ShortcutManager.h"
#include "controls/DialogUtilities.h"
#include "controls/MenuItemNames.h"
#include "core/ZDK_Debug.h"
#include "document/ui/BackupWindow.h"
#include "infowin/StatusWindow.h"
#include "infowin/WelcomeWizard.h"
#include "prefsui/PreferencesWindow.h"
#include "settings/AppLocations.h"
#include "settings/ZanWeb.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "shortcutui/QuickRefWindow.h"
#include "shortcutui/ShortcutUiServices.h"

std::vector<MenuHandlerTable::Row> AppMenuTable::rows(App& application)
{
    namespace Names = MenuItemNames;
    App* app = &application;
    // The items that need no document are enabled while no dialog is in front.
    const auto noDialog = [] { return !DialogUtilities::isDialogFrontmost(); };
    // Keeps an item enabled even behind a dialog, unlike noDialog. An empty slot differs from
    // both: it supplies no test at all.
    const auto always = [] { return true; };
    // Runs while the table is built and returns the handler: link("docs") gives a closure that
    // opens the key "docs" when the item is chosen. The key is copied into a QString, so the
    // closure keeps no pointer to the caller's characters.
    const auto link = [](const char* key) {
        const QString linkKey = QString::fromLatin1(key);
        return [linkKey] {
            ZanWeb::openLinkURL(linkKey);
            return true;
        };
    };
    // The slots are name, command, enabling test and check state, in that order. A row with an
    // empty command, such as FileOpenRecent, contributes only its enabling test.
    return {
        {Names::AppleCheckforUpdates,
         [] {
             // The hook is read at each choice, so an updater installed after the table was built
             // is still found. With none installed the item does nothing and still returns true.
             if (const auto check = App::manualVersionCheck().get())
                 check();
             return true;
         },
         noDialog,
         {}},
        {Names::FileNew,
         [app] {
             app->doNewFile();
             return true;
         },
         noDialog,
         {}},
        {Names::FileNewDocumentforMediaFile,
         [app] {
             app->newDocumentWithMediaFile();
             return true;
         },
         noDialog,
         {}},
        {Names::FileOpen,
         [app] {
             app->openDocument();
             return true;
         },
         noDialog,
         {}},
        {Names::FileOpenRecent, {}, noDialog, {}},
        {Names::FileImport, {}, noDialog, {}},
        {Names::FileExportList, {}, noDialog, {}},
        {Names::FileQuit, [app] { return app->fileQuit(); }, {}, {}},
        {Names::EditPreferences,
         [app] {
             // Start-up creates the preferences, so they can still be null here, and open needs a
             // real object to refer to.
             if (app->mPreferences)
                 PreferencesWindow::open(*app->mPreferences);
             return true;
         },
         noDialog,
         {}},
        {Names::EditSetUpFootPedal,
         [] {
             DialogUtilities::dlgSetupFootPedal();
             return true;
         },
         noDialog,
         {}},
        {Names::EditEditSnippets,
         [] {
             DialogUtilities::dlgEditSnippets(nullptr);
             return true;
         },
         noDialog,
         {}},
        {Names::EditManageDevices,
         [] {
             ShortcutUiServices::manageDevices();
             return true;
         },
         noDialog,
         {}},
        // Before the shortcut set exists the mark keeps what it showed.
        {Names::MediaEnableShortcuts,
         [app] {
             app->toggleShortcutsEnabled();
             return true;
         },
         noDialog,
         [app]() -> std::optional<bool> {
             if (!app->mShortcuts)
                 return std::nullopt;
             // Read afresh at each call, so the mark follows the set's current state and not the
             // last click.
             return app->mShortcuts->enabled();
         }},
        {Names::MediaEditShortcuts,
         [] {
             DialogUtilities::dlgEditShortcuts(nullptr);
             return true;
         },
         noDialog,
         {}},
        {Names::ViewPixelAspectRatio, {}, noDialog, {}},
        {Names::WindowShowBackups,
         [app] {
             // Calls show() itself and not showPalette, which the Snippets and Quick Reference
             // items use to give their palette the keyboard as well.
             app->backupsWindow()->show();
             return true;
         },
         {},
         {}},
        {Names::WindowShowStatus,
         [app] {
             // A QPointer becomes null when its window is destroyed, so this test covers both a
             // status window not yet made and one already deleted.
             if (app->mStatsWindow)
                 app->mStatsWindow->showStatus();
             return true;
         },
         {},
         {}},
        {Names::WindowShowTips,
         [app] {
             app->doHelpTips();
             return true;
         },
         {},
         {}},
        {Names::WindowShowSnippets,
         [app] {
             app->showPalette(QStringLiteral("snippets"));
             return true;
         },
         {},
         {}},
        {Names::WindowShowQuickRef,
         [app] {
             app->showPalette(QStringLiteral("shortcuts"));
             return true;
         },
         {},
         {}},
        {Names::HelpGuide, link("docs"), always, {}},
        {Names::HelpLicense, link("eula"), noDialog, {}},
        {Names::VisitWebSite, link("home"), always, {}},
        {Names::VisitSupportPage, link("support"), always, {}},
        {Names::VisitLabs, link("labs"), {}, {}},
        {Names::HelpReportBug,
         [app] {
             app->runReporter(false);
             return true;
         },
         noDialog,
         {}},
        {Names::HelpMakeSuggestion,
         [app] {
             app->runReporter(true);
             return true;
         },
         noDialog,
         {}},
        {Names::TestWelcomeWizard,
         [] {
             WelcomeWizard::showWizard();
             return true;
         },
         {},
         {}},
        {Names::DebugMenuLogMemoryStatus,
         [] {
             ZDK_Debug::debugLogMemoryStatus();
             return true;
         },
         {},
         {}},
        {Names::DebugMenuDumpObjects,
         [app] {
             // An empty mSettingsFolder stands for the program's own folder, which is looked up
             // here; a folder given to setSettingsFolder is passed on unchanged.
             ZDK_Debug::dumpObjects(app->mSettingsFolder.isEmpty() ? AppLocations::settingsFolder()
                                                                   : app->mSettingsFolder);
             return true;
         },
         {},
         {}},
        // Raises an error on purpose: it takes the road of every uncaught error, to the error dialog.
        {Names::DebugCrashVerbexa,
         [] {
             ZDK_Debug::crash();
             return true;
         },
         {},
         {}},
    };
}
