/*
 * Runs the whole application on a private settings folder and checks what its start-up shows,
 * creates and saves, from the splash to the recovery of a save that was cut off. A test builds a
 * Launch, which wires the menus and opens the platform side, and then calls start() for the rest.
 * Hooks, settings and answers to dialogs must be in place before the step that uses them, since a
 * modal window holds up its caller until it is closed.
 */
#include "AppTestSupport.h"
#include "ModalWindows.h"
#include "PrivateHome.h"
#include "ScriptedDialogResponder.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/WindowLayoutRegistry.h"
#include "app/ZanWindowMenuItem.h"
#include "commands/InputDeviceRegistry.h"
#include "commands/KeyFilter.h"
#include "commands/ShortcutManager.h"
#include "controls/ExportableListBox.h"
#include "core/DialogAnswer.h"
#include "core/DialogResponder.h"
#include "core/InPlaceWriteJournal.h"
#include "core/Logger.h"
#include "core/SafeFileSwapper.h"
#include "core/StatusLogModel.h"
#include "devices/InputDeviceManager.h"
#include "document/BackupManager.h"
#include "document/ui/BackupWindow.h"
#include "infowin/AboutWindow.h"
#include "infowin/ApplicationBugReport.h"
#include "infowin/ExceptionDialog.h"
#include "infowin/ReleaseNoteWindow.h"
#include "infowin/StatusWindow.h"
#include "infowin/TipsWindow.h"
#include "infowin/WelcomeWizard.h"
#include "media/SystemBeep.h"
#include "mediainfo/MediaInfoWindow.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "settings/AppLocations.h"
#include "settings/AppPreferences.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "shortcutui/QuickRefWindow.h"
#include "shortcutui/ShortcutUiServices.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

// Built once and used by the launches that name no settings of their own.
const QByteArray SeenBefore = seenBeforeSettings();

using verbexa::test::whenModal;

// Runs in a folder holding the debug folder, which brings the Debug submenu, while it lives.
struct InDebugFolder
{
    TempFolder work;
    // Read while the members are initialised, before the constructor's body changes the folder.
    QString before = QDir::currentPath();
    InDebugFolder()
    {
        QDir(work.path()).mkdir(QStringLiteral("ZanDebug"));
        QDir::setCurrent(work.path());
    }
    // A destructor's body runs before its members are destroyed, so the process has left the
    // temporary folder by the time that folder goes.
    ~InDebugFolder() { QDir::setCurrent(before); }
};

// An application on a private settings folder, with stand-in transcript windows and the menus
// wired as the program wires them.
struct Launch : AppLaunch
{
    explicit Launch(const QByteArray& settingsFile = SeenBefore, int coreDelayMs = 0)
        : AppLaunch(settingsFile, coreDelayMs)
    {
        // The factory and the dispatcher's two hooks are set before the platform opens, so they
        // are in place for whatever it brings up.
        TestDocumentWindow::installFactory();
        menus.dispatcher().setApplicationHandler(app.get());
        menus.dispatcher().setFrontWindowProvider([] { return ZanWindowMenuItem::getFrontWindow(); });
        app->platformOpen();
    }
    // Chooses an item as a user would. The menus are brought up to date first, since an item's
    // enabled state may date from an earlier front window. The result is false for an unknown
    // item, a disabled one, or one whose dispatch reports false; a disabled item is not dispatched
    // at all.
    bool choose(const char* name)
    {
        menus.dispatcher().enableMenus();
        MenuItem* item = menus.item(QString::fromLatin1(name));
        return item && item->isEnabled() && menus.dispatcher().dispatch(item);
    }
    QJsonObject savedSettings() const
    {
        // Read from disk, so it shows what was saved and not what is merely in memory. A key that
        // is absent gives an undefined value, which equals neither true nor false and so fails
        // both comparisons.
        return QJsonDocument::fromJson(readBytes(settings.file("settings.json"))).object();
    }
};

TEST(AppStartup, TheSplashIsUpWhileTheServicesStartAndClosesBeforeTheEnd)
{
    // The delay of 400 ms holds back the core start-up, leaving time to look at the splash before
    // it.
    Launch launch(SeenBefore, 400);
    // Before the core start-up: the splash in splash mode, and the status window already holding
    // the log, hidden.
    ASSERT_TRUE(waitUntil([&] { return AboutWindow::getWindow()->isVisible(); }));
    EXPECT_TRUE(AboutWindow::getWindow()->splashMode());
    // No preferences yet proves that the core has not started.
    EXPECT_EQ(launch.app->preferences(), nullptr);
    ASSERT_NE(launch.app->statsWindow(), nullptr);
    EXPECT_FALSE(launch.app->statsWindow()->isVisible());
    EXPECT_EQ(Logger::logWindow(), launch.app->statsWindow()->logModel());
    // A marker logged early: finding it after the start shows that the log was carried through and
    // not replaced.
    Logger::warning(QStringLiteral("test"), QStringLiteral("before the core"));

    ASSERT_TRUE(launch.start());
    EXPECT_FALSE(AboutWindow::getWindow()->isVisible());
    StatusLogModel* log = launch.app->statsWindow()->logModel();
    bool kept = false;
    for (int row = 0; row < log->rowCount(); ++row)
        kept = kept || log->row(row).message.contains(QStringLiteral("before the core"));
    EXPECT_TRUE(kept);
}

TEST(AppStartup, TheShortcutSetLoadsItsFileBehindOneKeyFilterAndFollowsThePreference)
{
    // Shortcuts are off in this file, while the default settings start with them on, so the
    // disabled set below can only come from the preference.
    const QByteArray settings =
        R"({"__type__": "settings", "__schema__": 30, "first.time.user": false, "shortcuts.enabled": false})";
    Launch launch(settings);
    ASSERT_TRUE(launch.start());
    ShortcutManager* shortcuts = launch.app->shortcuts();
    ASSERT_NE(shortcuts, nullptr);
    ASSERT_NE(launch.app->keyFilter(), nullptr);
    EXPECT_FALSE(shortcuts->enabled());
    // No "shortcuts.json" yet: the factory set.
    EXPECT_EQ(shortcuts->countShortcuts(), 10);
    // The set already knows the path it will save to, although nothing has been written there.
    EXPECT_EQ(shortcuts->file(), launch.settings.file("shortcuts.json"));
    EXPECT_NE(launch.app->inputDeviceManager(), nullptr);
    EXPECT_NE(launch.app->searchOptions(), nullptr);
    // The windows of the lower layers find the same set.
    EXPECT_EQ(ShortcutUiServices::manager(), shortcuts);
    // The first pair of parentheses fetches the installed hook, the second calls it.
    EXPECT_EQ(WelcomeWizard::shortcuts().get()(), shortcuts);
    int beeps = 0;
    // A counter stands in for the sound, which shows that the lower layer's beep ends up in the
    // system one.
    SystemBeep::setBeeper([&beeps] { ++beeps; });
    ShortcutUiServices::beep();
    EXPECT_EQ(beeps, 1);
}

TEST(AppStartup, TheShortcutSetAsksTheDeviceManagerAndTheUpdateCheckRunsOnce)
{
    int silentChecks = 0;
    // Installed before the launch, because the start itself runs the check.
    App::automaticVersionCheck().install([&] { ++silentChecks; });
    Launch launch;
    ASSERT_TRUE(launch.start());
    ASSERT_NE(launch.app->inputDeviceManager(), nullptr);
    // The registry the shortcut set consults is the one the device windows and pedal triggers use.
    ASSERT_NE(launch.app->shortcuts()->deviceManager(), nullptr);
    // Compares pointers: an equal but separate registry would miss the devices the others see.
    EXPECT_EQ(launch.app->shortcuts()->deviceManager(), InputDeviceRegistry::current());
    EXPECT_EQ(silentChecks, 1);
}

TEST(AppStartup, EnableShortcutsSwitchesTheSetAndSavesEachChoice)
{
    Launch launch;
    ASSERT_TRUE(launch.start());
    ASSERT_TRUE(launch.app->shortcuts()->enabled());
    // The set starts enabled, so the first choice switches it off and the second on again. Each
    // round compares the set, the saved file and the menu's check mark.
    for (const bool expected : {false, true}) {
        ASSERT_TRUE(launch.choose("MediaEnableShortcuts"));
        EXPECT_EQ(launch.app->shortcuts()->enabled(), expected);
        EXPECT_EQ(launch.savedSettings().value("shortcuts.enabled"), QJsonValue(expected));
        // choose() refreshed the menus before the switch, so the mark still shows the old state
        // until they are refreshed again.
        launch.menus.dispatcher().enableMenus();
        EXPECT_EQ(launch.menus.item("MediaEnableShortcuts")->isChecked(), expected);
    }
}

// The assistant comes after the splash has closed and before the palettes exist; leaving it ends
// the first run, saved at once.
TEST(AppStartup, AFirstRunShowsTheWelcomeAssistantBetweenTheSplashAndThePalettes)
{
    // Both flags start at the value the test does not expect, so it fails if the assistant never
    // appears.
    bool splashUp = true;
    bool palettesMade = true;
    // Registered before start(), which does not return while the assistant is open.
    whenModal<WelcomeWizard>([&](WelcomeWizard* wizard) {
        splashUp = AboutWindow::getWindow()->isVisible();
        // Passing false only looks the palette up; creating it here would spoil what the test
        // measures.
        palettesMade = App::instance()->palette(QStringLiteral("tips"), false) != nullptr;
        wizard->closeButton()->click();
    });
    Launch launch(QByteArray{});
    ASSERT_TRUE(launch.start());
    EXPECT_FALSE(splashUp);
    EXPECT_FALSE(palettesMade);
    // The same lookup now finds the palette, so it was made after the assistant closed.
    EXPECT_NE(launch.app->palette(QStringLiteral("tips"), false), nullptr);
    EXPECT_EQ(launch.savedSettings().value("first.time.user"), QJsonValue(false));
}

TEST(AppStartup, AnUncaughtErrorShowsTheDialogAndTheProgramGoesOn)
{
    // Declared before the launch, so the debug folder is current when the launch begins and is
    // left only after the launch has been destroyed.
    InDebugFolder debug;
    Launch launch;
    ASSERT_TRUE(launch.start());
    QString shown;
    // Keeps the text before closing the dialog. If no dialog comes, the text stays empty and the
    // check on its beginning fails.
    whenModal<ExceptionDialog>([&](ExceptionDialog* dialog) {
        shown = dialog->description()->text();
        dialog->continueButton()->click();
    });
    // Chosen as the user chooses it; the error leaves the handler.
    MenuItem* crash = launch.menus.item("DebugCrashVerbexa");
    ASSERT_NE(crash, nullptr);
    launch.menus.dispatcher().enableMenus();
    ASSERT_TRUE(crash->isEnabled());
    // Returns once the dialog has been answered, so the text can be checked straight after it.
    crash->trigger();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("OutOfBoundsException"))) << shown.toStdString();
    // Still running: a new document opens as ever.
    const qsizetype before = WindowLayoutRegistry::getTranscriptWindows().size();
    EXPECT_TRUE(launch.choose("FileNew"));
    EXPECT_EQ(WindowLayoutRegistry::getTranscriptWindows().size(), before + 1);
}

// Quit in the error dialog is the program's own quit: unsaved work is asked about, and a Cancel
// there keeps every window.
TEST(AppStartup, QuitInTheErrorDialogAsksAboutUnsavedWork)
{
    InDebugFolder debug;
    Launch launch;
    ASSERT_TRUE(launch.start());
    ASSERT_TRUE(launch.choose("FileNew"));
    DocumentWindowInterface* window = launch.app->frontTranscriptWindow();
    ASSERT_NE(window, nullptr);
    // Without unsaved work the quit would have nothing to ask about.
    window->getDocument()->setDirty(true, false);
    // The answer is lined up now because the question comes later, from the event loop.
    launch.dialogs->press(DialogAnswer::Button::Cancel);
    whenModal<ExceptionDialog>([](ExceptionDialog* dialog) { dialog->quitButton()->click(); });
    launch.menus.dispatcher().enableMenus();
    launch.menus.item("DebugCrashVerbexa")->trigger();
    // The quit runs from the event loop once the dialog has gone.
    ASSERT_TRUE(waitUntil([&] { return launch.dialogs->count() > 0; }));
    // The Cancel has to undo the quit completely: the flag is down again, and the window is still
    // open with its changes unsaved.
    EXPECT_FALSE(launch.app->appQuitting());
    ASSERT_EQ(WindowLayoutRegistry::getTranscriptWindows().size(), 1);
    EXPECT_TRUE(WindowLayoutRegistry::getTranscriptWindows().first()->getDocument()->isDirty());
}

TEST(AppStartup, TheStatusWindowShowsFromTheWindowMenuAndFileCloseHidesIt)
{
    Launch launch;
    ASSERT_TRUE(launch.start());
    StatusWindow* status = launch.app->statsWindow();
    ASSERT_TRUE(launch.choose("WindowShowStatus"));
    ASSERT_TRUE(waitUntil([&] { return status->isVisible(); }));
    // Being visible is not enough. File > Close goes to the front window, and the window system
    // may activate a window some time after it is shown.
    ASSERT_TRUE(waitUntil([&] { return ZanWindowMenuItem::getFrontWindow() == status; }));
    launch.menus.dispatcher().enableMenus();
    EXPECT_TRUE(launch.menus.item("FileClose")->isEnabled());
    ASSERT_TRUE(launch.choose("FileClose"));
    EXPECT_FALSE(status->isVisible());
    // Hidden, not gone: the saved layout knows it as the status window.
    EXPECT_EQ(launch.app->palette(QStringLiteral("status"), false), status);
    EXPECT_EQ(launch.app->paletteKind(status), QStringLiteral("status"));
}

TEST(AppStartup, AboutOpensTheAboutBoxOnceTheSplashHasGone)
{
    Launch launch;
    ASSERT_TRUE(launch.start());
    MenuItem* about = launch.menus.item("AppleAbout");
    ASSERT_NE(about, nullptr);
    // Dispatched directly, so this does not depend on the item being enabled.
    EXPECT_TRUE(launch.menus.dispatcher().dispatch(about));
    AboutWindow* window = AboutWindow::getWindow();
    EXPECT_TRUE(window->isVisible());
    // The splash and the About box are the same window in two modes, hence the check that it has
    // left splash mode.
    EXPECT_FALSE(window->splashMode());
    // The window is reached through a static accessor and not through the launch, so it is closed
    // here to leave nothing open behind this test.
    window->close();
}

TEST(AppStartup, ThePalettesStackDownTheRightEdgeInTheirOrderAndShowFromTheWindowMenu)
{
    Launch launch;
    ASSERT_TRUE(launch.start());
    auto* snippets = launch.app->snippetsWindow();
    auto* shortcuts = launch.app->shortcutsWindow();
    TipsWindow* tips = launch.app->tipsWindow();
    // All three exist as soon as the start is over, before anyone has asked to see them.
    ASSERT_TRUE(snippets && shortcuts && tips);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* palette :
         {static_cast<QWidget*>(snippets), static_cast<QWidget*>(shortcuts), static_cast<QWidget*>(tips)}) {
        // QRect::right() is left plus width minus one on both sides, so the two edges compare
        // exactly.
        EXPECT_EQ(palette->frameGeometry().right(), available.right())
            << palette->windowTitle().toStdString();
    }
    // Snippets on top, then shortcuts, then tips; only the top edges are compared, not the gaps.
    EXPECT_LT(snippets->frameGeometry().top(), shortcuts->frameGeometry().top());
    EXPECT_LT(shortcuts->frameGeometry().top(), tips->frameGeometry().top());
    ASSERT_TRUE(launch.choose("WindowShowTips"));
    EXPECT_TRUE(tips->isVisible());
    // The menu shows the palette that was already there and does not make a second one.
    EXPECT_EQ(launch.app->tipsWindow(), tips);
    EXPECT_FALSE(launch.app->isSnippetWindowActive());
}

TEST(AppStartup, ABugReportCarriesWhatTheStartUpMade)
{
    // Taken before any launch in this test, so it describes a program that has loaded nothing.
    const QString before = ApplicationBugReport::applicationInformation();
    EXPECT_TRUE(before.contains(QStringLiteral("Preferences haven't been loaded yet.")))
        << before.toStdString();
    Launch launch;
    ASSERT_TRUE(launch.start());
    ASSERT_TRUE(launch.choose("FileNew"));
    const QString after = ApplicationBugReport::applicationInformation();
    // The report uses a plural and a singular wording for what is not loaded, and neither may
    // remain.
    EXPECT_FALSE(after.contains(QStringLiteral("haven't been loaded yet"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("hasn't been loaded yet"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("first.time.user"))) << after.toStdString();
    // The window is listed under its title even though it plays nothing.
    EXPECT_TRUE(after.contains(QStringLiteral("#### ") +
                               launch.app->frontTranscriptWindow()->widget()->windowTitle()))
        << after.toStdString();
}

// A pre-release build greets with its notes when they are due; File > Close closes them.
TEST(AppStartup, APreReleaseBuildShowsItsNotesOnceDueAndFileCloseClosesThem)
{
    // Finds the notes among the top-level windows. Only a visible one counts, so the result is
    // null both before they are shown and after they are closed.
    const auto notesWindow = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* notes = qobject_cast<ReleaseNoteWindow*>(window); notes && notes->isVisible())
                return notes;
        }
        // The cast gives both return statements the same type, which a lambda with a deduced
        // return type requires.
        return static_cast<ReleaseNoteWindow*>(nullptr);
    };
    // The settings below record build 5 as the last one seen. Build 7 shows nothing because it is
    // not a pre-release, pre-release 5 nothing because it is not newer, and pre-release 6 shows
    // its notes.
    const struct
    {
        bool beta;
        qint64 build;
        bool shown;
    } cases[] = {{false, 7, false}, {true, 5, false}, {true, 6, true}};
    for (const auto& c : cases) {
        // Installed before the start, which decides whether the notes are due. The case is
        // captured by value, so the hook does not depend on the loop's variable.
        ReleaseNoteWindow::build().install([c] { return ReleaseNoteWindow::Build{c.beta, c.build}; });
        Launch launch(
            R"({"__type__": "settings", "__schema__": 30, "first.time.user": false, "notes.last_beta": 5})");
        ASSERT_TRUE(launch.start());
        ReleaseNoteWindow* notes = notesWindow();
        EXPECT_EQ(notes != nullptr, c.shown) << c.beta << " " << c.build;
        // Only the last case has a window to close.
        if (!notes)
            continue;
        // File > Close acts on the front window, so the notes must have come to the front first.
        ASSERT_TRUE(waitUntil([&] { return ZanWindowMenuItem::getFrontWindow() == notes; }));
        ASSERT_TRUE(launch.choose("FileClose"));
        EXPECT_EQ(notesWindow(), nullptr);
    }
}

TEST(AppStartup, AMediaInspectorIsInTheWindowMenuWhileItIsOpen)
{
    Launch launch;
    ASSERT_TRUE(launch.start());
    const qint64 before = launch.app->windowManager()->countWindows();
    auto* inspector = new MediaInfoWindow; // deleted when it closes
    // The inspector is never shown here: creating it is enough to be counted, and closing it to be
    // dropped.
    EXPECT_EQ(launch.app->windowManager()->countWindows(), before + 1);
    inspector->close();
    EXPECT_EQ(launch.app->windowManager()->countWindows(), before);
}

} // namespace

// The palettes and the status and backups windows hold no menu bar, and no transcript window is
// open here: New, Open and Quit still act by their keys in each of them.
TEST(AppStartup, NewOpenAndQuitActByTheirKeysInEveryWindowWithoutMenus)
{
    Launch launch;
    // Quit by its key goes through this sequence, so it is set before any key is pressed.
    launch.menus.dispatcher().setQuitSequence([&launch] { launch.app->requestQuit(); });
    ASSERT_TRUE(launch.start());
    // With a transcript window open, its menu bar could answer the keys and the test would prove
    // nothing.
    ASSERT_TRUE(WindowLayoutRegistry::getTranscriptWindows().isEmpty());
    TempFolder documents;
    const QString talk = documents.file("talk.verdoc");
    writeDocument(talk);

    const QList<QWidget*> windows{launch.app->shortcutsWindow(), launch.app->snippetsWindow(),
                                  launch.app->tipsWindow(), launch.app->statsWindow(),
                                  launch.app->backupsWindow()};
    // Brings the window to the front and presses Ctrl with the key. It returns false if the window
    // does not become active, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value; the caller asserts on the result.
    const auto press = [](QWidget* window, Qt::Key key) {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
        QTest::keyClick(window, key, Qt::ControlModifier);
        return true;
    };
    qsizetype expected = 0;
    for (QWidget* window : windows) {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->windowTitle().toStdString());
        ASSERT_TRUE(press(window, Qt::Key_N));
        // Each press must open exactly one document, so the total runs from 1 to 5 over the five
        // windows. A key that acted twice would fail just as one that did nothing.
        EXPECT_EQ(WindowLayoutRegistry::getTranscriptWindows().size(), ++expected);
        window->hide();
    }
    // The file is lined up before the key, as the Open dialog is answered while the key press is
    // being handled.
    launch.dialogs->choose(talk);
    ASSERT_TRUE(press(windows.first(), Qt::Key_O));
    EXPECT_NE(launch.app->getDocumentByFile(talk), nullptr);

    // Removed so that the file read at the end can only have been written by the quit.
    QFile::remove(launch.settings.file("uistate.json"));
    ASSERT_TRUE(press(windows.last(), Qt::Key_Q));
    EXPECT_TRUE(launch.app->appQuitting());
    // The saved state names the document that was open when the program quit.
    EXPECT_TRUE(readBytes(launch.settings.file("uistate.json")).contains("talk.verdoc"));
}

// The previous run was killed while it saved a document in place (its folder cannot be written):
// before it had changed the file. The start says so, names the file, and the backups window that
// follows offers the text that was being saved, as work of that run, ready to recover.
TEST(AppStartup, ASaveCutOffInThePreviousRunIsToldAndItsTextOfferedForRecovery)
{
    // A backups folder of this test's own: what it leaves there must not reach another test.
    verbexa::test::PrivateHome home;
    TempFolder documents;
    const QString path = documents.file(QStringLiteral("Talk.verdoc"));
    writeDocument(path, QStringLiteral("Words from before the save."));
    // Kept to show later that neither the killed save nor the new start touched the file.
    const QByteArray before = readBytes(path);
    // A second document is written only to obtain the exact bytes of a newer version, then removed
    // so that the folder holds just the original.
    writeDocument(documents.file(QStringLiteral("new.verdoc")),
                  QStringLiteral("Words that were being saved."));
    const QByteArray saving = readBytes(documents.file(QStringLiteral("new.verdoc")));
    ASSERT_TRUE(QFile::remove(documents.file(QStringLiteral("new.verdoc"))));
    Launch launch;
    // Found before the fork, so that the child writes its journal where this launch will look for
    // it.
    const QString backups = AppLocations::backupFolder();
    ASSERT_FALSE(backups.isEmpty());

    // The earlier run: killed right before its first byte went over the file.
    const pid_t child = ::fork();
    // From here two processes run. The hooks the child installs change only its own copy of
    // memory, so the parent's start is unaffected.
    ASSERT_GE(child, 0);
    if (child == 0) {
        InPlaceWriteJournal::folderSource().install([backups] { return backups; });
        // Reporting the folder as not writable makes the save write over the file itself, the path
        // that keeps a journal.
        SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });
        // SIGKILL cannot be caught, so the child ends at this step with no destructor or handler
        // run, just as a killed program would.
        SafeFileSwapper::stepHook().install([](SafeFileSwapper::Step step) {
            if (step == SafeFileSwapper::Step::WriteInPlace)
                ::raise(SIGKILL);
            return 0;
        });
        // Reached in full only if the kill did not happen. Exceptions are swallowed so that the
        // child cannot unwind into the test runner, and _exit leaves without running the exit
        // handlers copied from the parent. The parent then sees a normal exit and fails the check
        // on the signal.
        try {
            SafeFileSwapper::replaceFile(path, saving);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    // Waiting for the child makes sure its journal is complete as far as it got, and leaves no
    // zombie process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(readBytes(path), before);

    // Answers every question of the start with its main button, so no dialog can hold it up.
    launch.dialogs->setHandler(
        [](const DialogRequest&) { return DialogAnswer::pressed(DialogAnswer::Button::Action); });
    ASSERT_TRUE(launch.start());
    EXPECT_EQ(readBytes(path), before);
    // Looked up by title, because the start may ask about other things too, in any order.
    const auto told =
        std::find_if(launch.dialogs->requests().begin(), launch.dialogs->requests().end(),
                     [](const DialogRequest& request) { return request.title == "Save Was Cut Off"; });
    ASSERT_NE(told, launch.dialogs->requests().end());
    EXPECT_EQ(told->message,
              QStringLiteral("A save of 'Talk.verdoc' was cut off before it changed the file."));
    EXPECT_TRUE(told->explanation.contains(path)) << qPrintable(told->explanation);
    EXPECT_TRUE(told->explanation.contains(QStringLiteral("Verbexa Backups")))
        << qPrintable(told->explanation);

    BackupWindow* window = launch.app->backupsWindow();
    // The window must open by itself: nothing in this test asks for it.
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    // One row is expected, which relies on the private home holding no backups from elsewhere.
    ASSERT_EQ(window->backupList()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = window->backupList()->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Talk.verdoc"));
    EXPECT_EQ(window->messageLabel()->text(), BackupWindow::EarlierRunMessage) << "work of the earlier run";
    const QList<BackupManager::Item> files = BackupManager::getBackupFiles();
    ASSERT_EQ(files.size(), 1);
    // Opens the backup as a document, which shows that the stored bytes are whole and readable and
    // not merely listed.
    const auto recovered = TranscriptDocument::openFile(files.first());
    ASSERT_TRUE(recovered);
    // This is the newer text, the one that never reached the file.
    EXPECT_EQ(recovered->transcript().toString(), QStringLiteral("Words that were being saved."));
    // Cleared so that nothing asked while the launch shuts down is answered by this handler.
    launch.dialogs->setHandler({});
}
