#pragma once

// Installs the hooks through which the windows of the lower layers ask the running application,
// which they cannot name. Each answer is looked up when asked, so a hook never outlives the
// application object it reads; before the application exists (and after it has gone) each hook
// answers as its layer does without one.
//
// Hook                                         Answered by
// ShortcutUiServices::managerSource            the application's shortcut set
// ShortcutUiServices::transcriptSource         the front transcript window
// ShortcutUiServices::beeper                   the program's alert sound (SystemBeep)
// WelcomeWizard::shortcuts                     the application's shortcut set
// TipsWindow::randomizer                       the application's random generator
// TipsWindow::placement                        the application's palette placement
// ExceptionDialog::quitRequest                 the application's quit sequence, from the event loop
// MediaInfoWindow::windowRegistrar             the Window menu's window manager
// ShortcutManager foreground source            whether the application is in the foreground
// ApplicationBugReport::sources                the preferences, shortcuts, input devices and
//                                              transcript windows of the application
//
// The program's start (main) installs the rest: the update checks and the updater's quit, the
// transcript window factory, the transcript windows' find options, Snippets window and floating
// layer, and the windows that lower layers open by name.
class AppServices
{
public:
    static void install();
};
