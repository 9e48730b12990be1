#pragma once

#include "app/LaunchEventQueue.h"
#include "app/RecentFileTarget.h"
#include "app/WindowLayoutRegistry.h"
#include "app/WindowPlacement.h"
#include "controls/MenuHandlerTable.h"
#include "infowin/StatusWindow.h"
#include "system/ProcessHook.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <random>

class AppPreferences;
class BackupWindow;
class DocumentWindowInterface;
class EnterSnippetWindow;
class InputDeviceManager;
class DevicePoller;
class KeyFilter;
class MenuModel;
class QuickRefWindow;
class RecentFileManager;
class SearchOptions;
class ShortcutManager;
class TerminationSignals;
class TipsWindow;
class TranscriptDocument;

// The application object: runs the start-up chain once the launch events are replayed, owns the
// application-wide services, opens and creates documents each in its own transcript window,
// answers the application-level menu items and runs the quit sequence.
//
// Start-up: startupApp (messages, debug switch, the status window and the log, the splash), then
// after a delay startupCore (every service in a fixed order, the welcome assistant on a first
// run), which ends with startupComplete (the saved window layout comes back with the launch
// documents, the update check, and a delay later the backup check). Requests that arrive before
// the layout is restored are kept and handled with the launch documents.
class App : public LaunchEventQueue,
            public MenuHandlerTable,
            public RecentFileTarget,
            public WindowLayoutRegistry::Host
{
    Q_OBJECT

public:
    static constexpr int StateIdle = 0;
    static constexpr int StateCore = 1000;
    static constexpr int StateFinal = 1001;

    explicit App(MenuModel& menus, QObject* parent = nullptr);
    ~App() override;

    // The one application object; null before it is made.
    static App* instance();

    // The silent update check at the end of start-up, and the one the menu item asks for, which
    // reports its outcome. Nothing happens until the updater installs them.
    static ProcessHook<std::function<void()>>& automaticVersionCheck();
    static ProcessHook<std::function<void()>>& manualVersionCheck();

    // The delays of the chain (1000 ms each in the program; tests shorten them).
    void setStartupDelays(int coreDelayMs, int backupDelayMs);
    // The settings folder's files; empty means the program's own.
    void setSettingsFolder(const QString& folder) { mSettingsFolder = folder; }

    AppPreferences* preferences() const { return mPreferences.get(); }
    ShortcutManager* shortcuts() const { return mShortcuts.get(); }
    KeyFilter* keyFilter() const { return mainKeyFilter.get(); }
    const std::shared_ptr<InputDeviceManager>& inputDeviceManager() const { return mInputDeviceManager; }
    // The find options every transcript window shares.
    SearchOptions* searchOptions() const;
    StatusWindow* statsWindow() const { return mStatsWindow.data(); }
    QDateTime startupTime() const { return mStartupTime; }
    int startupState() const { return mStartupState; }
    bool startupDone() const { return mStartupDone; }
    bool showDebugMenu() const { return mShowDebugMenu; }
    WindowLayoutRegistry* windowManager() const { return mWindowManager.get(); }
    RecentFileManager* recentFiles() const { return mRecentFiles.get(); }
    bool appQuitting() const { return mAppQuitting; }
    bool inForeground() const { return mInForeground; }
    qint64 untitledCount() const { return mUntitledCount; }

    // Documents.
    DocumentWindowInterface* doNewFile();
    DocumentWindowInterface* doOpenFile(const QString& path, bool addToRecent);
    DocumentWindowInterface* getDocumentByFile(const QString& path) const;
    DocumentWindowInterface* frontTranscriptWindow() const;
    static bool isValidFile(const QString& path);
    void addRecentFile(const QString& path);
    void newDocumentWithMediaFile();
    void openDocument();

    void openRecentFile(const QString& path) override;
    void openRecentFileError(const QString& caption) override;

    // Palettes: "snippets", "shortcuts", "tips", "backups" and the status window ("status"),
    // each made on first request and kept until the program ends.
    QWidget* palette(const QString& kind, bool create = true);
    void createFloatingWindows();
    void placeFloatingWindow(QWidget* window) { mPlacement.placeFloatingWindow(window); }
    BackupWindow* backupsWindow();
    EnterSnippetWindow* snippetsWindow();
    QuickRefWindow* shortcutsWindow();
    TipsWindow* tipsWindow();
    void doHelpTips();
    // Shows the palette of that kind in front of the document windows and gives it the keyboard.
    void showPalette(const QString& kind);
    // The palettes belong to the front document window, so that the window manager keeps them
    // above it: a palette that belongs to no window is stacked as any other window, and the
    // document windows cover it.
    void keepPalettesAbove(QWidget* front);
    // Raises the shown palettes over every other window of the program, without taking the
    // keyboard: without a window manager a palette's owner counts for nothing, and a document
    // window shown after the palettes would cover them.
    void raisePalettes();
    // The snippet chooser is shown and its list has the keyboard focus.
    bool isSnippetWindowActive() const;

    // Application events.
    void activate();
    void deactivate() { mInForeground = false; }
    void appearanceChanged();
    // An error that no handler caught reached the event loop: the exception dialog shows it and
    // the program goes on (unless the user quits there). True: handled.
    bool unhandledException(std::exception_ptr error);
    // Enable Shortcuts: switches the shortcut set on or off and saves the choice at once.
    void toggleShortcutsEnabled();
    // The quit sequence: true when a window stopped it.
    bool cancelClose();
    // File > Quit: writes the layout, then the quit follows.
    bool fileQuit();
    // Asks and, when every window agrees, closes them and ends the event loop.
    void requestQuit();
    // SIGTERM or SIGHUP (a shutdown, a logout): backs up every unsaved document, keeps the
    // backups for the next start and quits without asking.
    void quitForSignal(int signalNumber);

    // WindowLayoutRegistry::Host
    QString uiStateFile() const override;
    bool restoreDocumentWindows() const override;
    QWidget* openDocumentWindow(const QString& path, bool explicitOpen) override;
    void reportMissingDocument(const QString& path) override;
    void newDocument() override { doNewFile(); }
    QWidget* paletteWindow(const QString& kind) override { return palette(kind); }
    void keepPaletteWhereRestored(QWidget* palette) override { mPlacement.keepWhereRestored(palette); }
    QString paletteKind(const QWidget* window) const override;

Q_SIGNALS:
    // The start-up chain has run to its end.
    void startupCompleted();

protected:
    void appOpen() override;
    void appOpenDocument(const QString& path) override;
    void appNewDocument() override;
    void appOpenComplete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The end of every quit: the windows close without asking, then the event loop ends.
    void closeWindowsAndExit();
    void startupApp();
    void startupCore();
    void startupComplete();
    void finalizeStartup();
    void startupDebugger();
    void startupLogging();
    void startupPreferences();
    void startupShortcuts();
    void startupRecentFiles();
    void registerMenuHandlers();
    void runReporter(bool suggestion);
    DocumentWindowInterface* createWindow(std::unique_ptr<TranscriptDocument> document);
    void closeDefaultWindow(DocumentWindowInterface* created);
    // The windows other than the document's own that show the file (a Save As onto it).
    QList<DocumentWindowInterface*> otherWindowsOf(const TranscriptDocument& document,
                                                   const QString& path) const;
    void documentWindowGone();
    QString settingsFile(const QString& name) const;
    void addApplicationCommands(QWidget* window);

    // The tips window draws its random tip from the application's generator.
    friend class AppServices;
    // The application's menu table runs the commands the application keeps to itself.
    friend class AppMenuTable;

    MenuModel& mMenus;
    int mStartupState = StateIdle;
    bool mStartupDone = false;
    QDateTime mStartupTime;
    bool startupEventCapture = false;
    bool startupNewDocumentRequest = false;
    QStringList startupOpenDocuments;
    bool mShowDebugMenu = false;
    qint64 mUntitledCount = 0;
    qint64 mCreatedWindows = 0;
    std::mt19937_64 mRandomizer;
    int mCoreDelayMs = 1000;
    int mBackupDelayMs = 1000;
    QString mSettingsFolder;

    std::unique_ptr<AppPreferences> mPreferences;
    std::unique_ptr<ShortcutManager> mShortcuts;
    std::unique_ptr<KeyFilter> mainKeyFilter;
    std::shared_ptr<InputDeviceManager> mInputDeviceManager;
    // Fires the shortcut set's device triggers while the application is active; goes before
    // either manager.
    std::unique_ptr<DevicePoller> mDevicePoller;
    std::unique_ptr<RecentFileManager> mRecentFiles;
    std::unique_ptr<WindowLayoutRegistry> mWindowManager;
    QPointer<StatusWindow> mStatsWindow;
    QHash<QString, QPointer<QWidget>> mPalettes;
    WindowPlacement mPlacement;

    bool mInForeground = false;
    bool mAppQuitting = false;
    bool mQuittingForSignal = false;
    std::unique_ptr<TerminationSignals> mTerminationSignals;
};
