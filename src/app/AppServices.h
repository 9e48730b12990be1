#pragma once

// The wiring page: every hook through which the program's parts reach the running application, and
// the one place that installs it. No hook is installed in two places. The hooks of
// AppServices::install look the application up when asked, so none outlives the application
// object it reads; before the application exists (and after it has gone) each answers as its
// layer does without one.
//
// AppServices::install, from the application's constructor:
//   ShortcutUiServices::transcriptSource         the front transcript window
//   ShortcutUiServices::beeper                   the program's alert sound (SystemBeep)
//   WelcomeWizard::shortcuts                     the application's shortcut set
//   TipsWindow::randomizer                       the application's random generator
//   TipsWindow::placement                        the application's palette placement
//   ExceptionDialog::quitRequest                 the application's quit sequence, from the event loop
//   MediaInfoWindow::windowRegistrar             the Window menu's window manager
//   ShortcutManager foreground source            whether the application is in the foreground
//   ApplicationBugReport::sources                the preferences, shortcuts, input devices and
//                                                transcript windows of the application
//
// The application's start-up (App), as each service comes to exist; the destructor puts back the
// recent-file hook and the preferences:
//   PedalWindows::install (startupShortcuts)     the foot-pedal assistant and "Manage USB Devices"
//                                                windows (ShortcutUiServices::deviceWindow), the
//                                                device registry (InputDeviceRegistry),
//                                                PedalUiServices::deviceManagerSource, and
//                                                ShortcutUiServices::managerSource, deviceSensor
//                                                and deviceList: the application's shortcut set
//                                                and input devices
//   startupPreferences                           InstalledPreferences, DocumentEnvironment's
//                                                preferences
//   startupRecentFiles                           DocumentEnvironment's recent-file hook, and
//                                                its other-window hooks (setOtherWindowHooks):
//                                                the windows that hold a file a Save As is
//                                                about to replace, and their closing
//   InPlaceWriteJournal::folderSource            the backups folder, where a file written over
//                                                in place keeps its previous content until the
//                                                new one is synced
//   InPlaceWriteJournal::newContentKeeper        BackupManager::offerInterruptedSave: the text
//                                                of a document whose save in place was cut off
//                                                becomes a backup
//   BackupManager::install                       the backup manager
//   FileTypeManager::installDialogFilters        the file dialogs' filters
//
// The program's start (app/main.cpp), before the application exists:
//   DialogUtilities::installStandardResponder    the DialogResponder
//   SystemBeep::setBeeper                        the alert sound
//   ForeignDataFormatFactory::install            DocumentEnvironment's data format factory
//   the windows' registerWindow / install        the windows that lower layers open by name
//                                                (DialogFactory<...>::make, the SCC and DFXP
//                                                export dialogs)
//   EvdevGameInputManager::installAsFactory      the input devices under /dev/input
// and once it exists:
//   App::automaticVersionCheck, manualVersionCheck, KelpUpdater::quitRequest,
//   KelpUpdateWindow::appQuitting                the update checks and the updater's quit
//   TranscriptDocumentWindow::installFactory     DocumentWindowInterface::factory
//   DialogUtilities::setSearchOptionsSource      the transcript windows' find options
//   WindowServices::snippetsWindowSource,
//   WindowServices::floatingLayer                the Snippets window and the floating layer
//
// The one nested event loop of the program is the start-up's, in
// WindowLayoutRegistry::restoreUIState: between two restored document windows the events other
// than the user's input and the timers are handled, so that the first document is drawn while
// the next one is built. It stays because what follows the restore (the update check, the
// backups window, "start-up complete") must come after every window is back, and no key of the
// user's may reach a layout half restored: restores queued one per turn of the event loop would
// hand both to it. It runs only then, takes neither input nor timers, and ends with the last
// window built.
class AppServices
{
public:
    static void install();
};
