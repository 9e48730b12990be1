#include "app/App.h"

#include "app/AppMenuTable.h"
#include "app/AppServices.h"
#include "app/DocumentPath.h"
#include "app/DocumentWindowInterface.h"
#include "app/RecentFileManager.h"
#include "app/UndecodableFileName.h"
#include "app/WindowList.h"
#include "app/ZanWindowMenuItem.h"
#include "commands/DevicePoller.h"
#include "commands/KeyFilter.h"
#include "commands/MenuKeys.h"
#include "commands/RemoteUtils.h"
#include "commands/ShortcutManager.h"
#include "commands/ShortcutVersion2Importer.h"
#include "controls/DialogUtilities.h"
#include "controls/MenuItemNames.h"
#include "core/Globals.h"
#include "core/InPlaceWriteJournal.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "core/OpenFailureMessage.h"
#include "core/SafeFileSwapper.h"
#include "core/TypeError.h"
#include "core/ZDK_Debug.h"
#include "core/ZDK_Message.h"
#include "devices/InputDeviceManager.h"
#include "document/BackupManager.h"
#include "document/DocumentEnvironment.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "document/ui/BackupWindow.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "formats/ForeignDataFormat.h"
#include "infowin/AboutWindow.h"
#include "infowin/ApplicationBugReport.h"
#include "infowin/ExceptionDialog.h"
#include "infowin/ReleaseNoteWindow.h"
#include "infowin/StatusWindow.h"
#include "infowin/TipsWindow.h"
#include "infowin/WelcomeWizard.h"
#include "infowin/ZDK_ReportBugDialog.h"
#include "menus/AboutVerbexaMenu.h"
#include "menus/FileTypeManager.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "menus/StartupMenus.h"
#include "migration/Version2to3Migrator.h"
#include "pedalui/PedalWindows.h"
#include "settings/AppLocations.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "shortcutui/FloatingShortcutWindow.h"
#include "shortcutui/QuickRefWindow.h"
#include "shortcutui/ShortcutUiServices.h"
#include "system/TerminationSignals.h"
#include "system/TickClock.h"
#include "window/WindowServices.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <exception>

namespace {
App* gApp = nullptr;
const QString Category = QStringLiteral("app");
} // namespace

App::App(MenuModel& menus, QObject* parent) : LaunchEventQueue(parent), mMenus(menus)
{
    gApp = this;
    (void)WindowList::instance(); // watches the windows from now on
    registerMenuHandlers();
    AppServices::install();
    // The menu items' keys stay theirs: no shortcut takes one (File > Quit keeps Ctrl+Q).
    MenuKeys::installFrom(mMenus);
    // An error that a menu command lets escape goes to the error dialog from the menus' own
    // delivery.
    mMenus.dispatcher().setErrorHandler([](std::exception_ptr error) {
        if (!gApp)
            std::rethrow_exception(error);
        gApp->unhandledException(std::move(error));
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

App::~App()
{
    if (gApp == this)
        gApp = nullptr;
    // The log must not write to a list that goes with its window.
    if (mStatsWindow && Logger::logWindow() == mStatsWindow->logModel())
        Logger::setLogWindow(nullptr);
    for (const QPointer<QWidget>& palette : std::as_const(mPalettes))
        delete palette.data();
    if (mainKeyFilter && mShortcuts)
        mainKeyFilter->removeListener(mShortcuts.get());
    mainKeyFilter.reset();
    mDevicePoller.reset();
    if (mShortcuts)
        mShortcuts->setDeviceManager(nullptr);
    DocumentEnvironment::setRecentFileHook({});
    DocumentEnvironment::setOtherWindowHooks({});
    if (mPreferences) {
        InstalledPreferences::install(nullptr);
        DocumentEnvironment::setPreferences(nullptr);
    }
}

App* App::instance()
{
    return gApp;
}

ProcessHook<std::function<void()>>& App::automaticVersionCheck()
{
    static ProcessHook<std::function<void()>> hook;
    return hook;
}

ProcessHook<std::function<void()>>& App::manualVersionCheck()
{
    static ProcessHook<std::function<void()>> hook;
    return hook;
}

SearchOptions* App::searchOptions() const
{
    return &WindowServices::searchOptions();
}

void App::setStartupDelays(int coreDelayMs, int backupDelayMs)
{
    mCoreDelayMs = coreDelayMs;
    mBackupDelayMs = backupDelayMs;
}

QString App::settingsFile(const QString& name) const
{
    if (!mSettingsFolder.isEmpty())
        return QDir(mSettingsFolder).filePath(name);
    return AppLocations::settingsFolderChild(name);
}

// ---- Launch events -------------------------------------------------------------------------

void App::appOpen()
{
    startupEventCapture = true;
    startupNewDocumentRequest = false;
    startupOpenDocuments.clear();
}

void App::appOpenDocument(const QString& path)
{
    // A file that is not a document is kept as well: opening it tells the user which file was
    // not opened and why, and a launch that named only such files still ends in a window.
    // Until the layout is restored the services an opening needs may not exist yet: the request
    // waits and is handled with the launch documents.
    if (startupEventCapture || mStartupState < StateFinal)
        startupOpenDocuments.append(path);
    else
        doOpenFile(path, true);
}

void App::appNewDocument()
{
    if (startupEventCapture || mStartupState < StateFinal)
        startupNewDocumentRequest = true;
    else
        doNewFile();
}

void App::appOpenComplete()
{
    startupEventCapture = false;
    startupApp();
}

// ---- Start-up chain ------------------------------------------------------------------------

void App::startupApp()
{
    // The broadcaster comes first: every service started below announces through it.
    Globals::broadcaster();
    startupDebugger();
    startupLogging();
    // Written at the start-up level, so every log shows which version ran.
    Logger::warning(Category,
                    QStringLiteral("Verbexa ") + AppVersion::getDottedVersion() + QStringLiteral(" started"));
    // The splash stays up while the services start, until the core start-up closes it.
    AboutWindow::getWindow()->showSplash();
    QTimer::singleShot(mCoreDelayMs, this, [this] { startupCore(); });
}

void App::startupDebugger()
{
    mShowDebugMenu = QDir::current().exists(QStringLiteral("ZanDebug"));
    ZDK_Debug::setDebugLoggingActive(mShowDebugMenu);
    // Made hidden now, so that it holds every record from the first one on.
    auto* window = new StatusWindow;
    mStatsWindow = window;
    mPalettes.insert(QStringLiteral("status"), window);
    addApplicationCommands(window);
}

void App::startupLogging()
{
    const bool shiftHeld = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    Logger::startup(settingsFile(QStringLiteral("verbexa_log.txt")), mStatsWindow->logModel(), shiftHeld);
}

void App::startupCore()
{
    mStartupState = StateCore;
    mUntitledCount = 0;
    mStartupTime = QDateTime::currentDateTime();
    Logger::info(Category,
                 QStringLiteral("Launch at ") + mStartupTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!FileTypeManager::gFileTypeManager)
        FileTypeManager::gFileTypeManager = std::make_unique<FileTypeManager>();
    // The file dialogs offer the types the manager registered, not only "Any File".
    FileTypeManager::gFileTypeManager->installDialogFilters();
    mRandomizer.seed(static_cast<std::uint64_t>(TickClock::sixtieths()));
    // The text colours are built here, before any worker thread can ask for them, and only read
    // afterwards.
    (void)MyColors::textColors();
    RemoteUtils::InitRemote();

    StartupMenus::Sources sources;
    sources.exportMenuList = ForeignDataFormat::exportMenuList();
    sources.importMenuList = ForeignDataFormat::importMenuList();
    sources.displayName = ForeignDataFormat::displayName;
    try {
        StartupMenus::fill(mMenus, sources, mShowDebugMenu);
    } catch (const std::exception& error) {
        Logger::error(Category, QStringLiteral("Menus incomplete: ") + QString::fromUtf8(error.what()));
    }

    // A file written over in place (its folder cannot be written) keeps a copy of its previous
    // content in the backups folder until the new one is synced; a writer killed part-way left
    // it there, and the file gets it back before anything reads it. The text that such a save of
    // a document was writing becomes a backup, which the backups window offers once the start-up
    // is done.
    InPlaceWriteJournal::folderSource().install([] { return AppLocations::backupFolder(); });
    InPlaceWriteJournal::newContentKeeper().install(&BackupManager::offerInterruptedSave);
    InPlaceWriteJournal::restoreInterrupted();

    // A user coming from version 2 keeps preferences and shortcuts: the migration runs once,
    // before "settings.json" exists, so it must come before the preferences are loaded.
    try {
        ShortcutVersion2Importer shortcutImporter;
        Version2to3Migrator::migrate(true, true, false, &shortcutImporter);
    } catch (const std::exception& error) {
        Logger::error(Category,
                      QStringLiteral("Version 2 settings not migrated: ") + QString::fromUtf8(error.what()));
    }

    // What writers killed by a crash or a forced quit left of the program's own files goes
    // before anything reads or writes them.
    for (const char* name : {"settings.json", "shortcuts.json", "uistate.json", "recents.bin"})
        SafeFileSwapper::removeStaleTemporaries(settingsFile(QString::fromLatin1(name)), true);
    BackupManager::removeStaleTemporaries();

    startupPreferences();
    startupShortcuts();
    Logger::timeLog(QStringLiteral("startup"), QStringLiteral("Loaded prefs"));

    startupRecentFiles();
    BackupManager::install(mStartupTime);
    mTerminationSignals =
        std::make_unique<TerminationSignals>([this](int signalNumber) { quitForSignal(signalNumber); });
    if (!mTerminationSignals->isInstalled())
        Logger::error(Category, QStringLiteral("A shutdown will end the program without a backup: ") +
                                    mTerminationSignals->errorString());

    mWindowManager = std::make_unique<WindowLayoutRegistry>(*this);
    mWindowManager->setWindowTitleSuffix(QString());
    mWindowManager->manageWindowMenu(mMenus.menu(MenuItemNames::WindowMenu));

    AboutWindow::getWindow()->closeSplash();
    // Modal: the start-up goes on once the user has left the assistant.
    if (mPreferences->firstTimeUser())
        WelcomeWizard::showWizard();
    createFloatingWindows();
    startupComplete();
}

void App::startupShortcuts()
{
    mainKeyFilter = std::make_unique<KeyFilter>();
    mShortcuts = std::make_unique<ShortcutManager>();
    mShortcuts->setEnabled(mPreferences->shortcutsEnabled());
    mainKeyFilter->addListener(mShortcuts.get());
    mInputDeviceManager = std::make_shared<InputDeviceManager>(*mPreferences);
    mShortcuts->setFile(settingsFile(QStringLiteral("shortcuts.json")));
    // The shortcut set asks the device manager about device triggers, and the device and pedal
    // windows work on the same two managers.
    mDevicePoller = PedalWindows::install(*mInputDeviceManager, *mShortcuts);
    mShortcuts->load();
}

void App::startupPreferences()
{
    mPreferences = std::make_unique<AppPreferences>();
    mPreferences->setFile(settingsFile(QStringLiteral("settings.json")));
    mPreferences->load();
    Logger::setLevel(mPreferences->logLevel());
    InstalledPreferences::install(mPreferences.get());
    DocumentEnvironment::setPreferences(mPreferences.get());
}

void App::startupRecentFiles()
{
    mRecentFiles = std::make_unique<RecentFileManager>(*this, mMenus.menu(MenuItemNames::FileOpenRecent));
    mRecentFiles->setMaximum(10);
    mRecentFiles->setFile(settingsFile(QStringLiteral("recents.bin")));
    mRecentFiles->load();
    DocumentEnvironment::setRecentFileHook([this](const QString& path) { addRecentFile(path); });
    // A Save As onto the file of another window asks, and takes the file from that window only
    // by closing it: two windows never write one file.
    DocumentEnvironment::OtherWindowHooks hooks;
    hooks.find = [this](const TranscriptDocument& document, const QString& path) {
        using OtherWindow = DocumentEnvironment::OtherWindow;
        OtherWindow found = OtherWindow::None;
        for (DocumentWindowInterface* window : otherWindowsOf(document, path)) {
            if (window->getDocument()->isDirty())
                return OtherWindow::Unsaved;
            found = OtherWindow::Saved;
        }
        return found;
    };
    hooks.close = [this](const TranscriptDocument& document, const QString& path) {
        // The user chose to replace the file: nothing more is asked, and nothing of it is saved.
        for (DocumentWindowInterface* window : otherWindowsOf(document, path)) {
            Logger::info(Category, window->getDocument()->title() +
                                       QStringLiteral(" closed: another window was saved as its file"));
            // Discarded as "Don't Save" discards: a quit under way does not ask about it again.
            window->getDocument()->setDirty(false, false);
            window->closeForQuit();
        }
    };
    DocumentEnvironment::setOtherWindowHooks(std::move(hooks));
}

void App::startupComplete()
{
    finalizeStartup();
    Logger::info(Category, QStringLiteral("New version check"));
    if (const auto check = automaticVersionCheck().get())
        check();
    if (ReleaseNoteWindow::notesDue())
        ReleaseNoteWindow::showBetaWelcome();
    QTimer::singleShot(mBackupDelayMs, this,
                       [this] { BackupWindow::showIfBackupsPresent([this] { return backupsWindow(); }); });
    Logger::timeEnd(QStringLiteral("startup"));
    mStartupDone = true;
    Logger::info(Category, QStringLiteral("start-up complete"));
    Q_EMIT startupCompleted();
}

void App::finalizeStartup()
{
    mStartupState = StateFinal;
    const bool newDocument = startupNewDocumentRequest;
    const QStringList documents = startupOpenDocuments;
    startupNewDocumentRequest = false;
    startupOpenDocuments.clear();
    mWindowManager->restoreUIState(newDocument, documents);
}

// ---- Documents -----------------------------------------------------------------------------

bool App::isValidFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1).toLower();
    return extension == QLatin1String("vdc") || extension == QLatin1String("verdoc") ||
           extension == QLatin1String("verbexa3");
}

DocumentWindowInterface* App::doNewFile()
{
    auto document = std::make_unique<TranscriptDocument>();
    ++mUntitledCount;
    document->setUntitledIndex(mUntitledCount);
    return createWindow(std::move(document));
}

DocumentWindowInterface* App::doOpenFile(const QString& path, bool addToRecent)
{
    if (path.isEmpty())
        return nullptr;
    if (!QFileInfo(path).isFile()) {
        reportMissingDocument(path);
        return nullptr;
    }
    if (DocumentWindowInterface* open = getDocumentByFile(path)) {
        QWidget* window = open->widget();
        window->show();
        window->raise();
        window->activateWindow();
        WindowList::instance().bringToFront(window);
        return open;
    }
    std::unique_ptr<TranscriptDocument> document;
    try {
        document = TranscriptDocument::openFile(FileUtilities::Item(DocumentPath::canonical(path)));
    } catch (const TypeError&) {
        OpenFailureMessage::report(Category, path, OpenFailureMessage::unknownTypeReason(path));
        return nullptr;
    } catch (const ZanException& error) {
        OpenFailureMessage::report(Category, path, error.message());
        return nullptr;
    } catch (const std::exception& error) {
        OpenFailureMessage::report(Category, path, QString::fromUtf8(error.what()));
        return nullptr;
    }
    if (!document)
        return nullptr;
    DocumentWindowInterface* window = createWindow(std::move(document));
    if (window && addToRecent)
        addRecentFile(path);
    return window;
}

DocumentWindowInterface* App::createWindow(std::unique_ptr<TranscriptDocument> document)
{
    const DocumentWindowInterface::Factory factory = DocumentWindowInterface::factory().get();
    if (!factory) {
        Logger::warning(Category, QStringLiteral("No transcript window in this build: \"") +
                                      document->title() + QStringLiteral("\" is not shown"));
        return nullptr;
    }
    const bool hasFile = document->file().has_value();
    DocumentWindowInterface* window = factory(std::move(document));
    if (!window)
        return nullptr;
    ++mCreatedWindows;
    const bool isDefault = mCreatedWindows == 1 && mUntitledCount == 1;
    if (mCreatedWindows > 1 && hasFile)
        closeDefaultWindow(window);
    QWidget* widget = window->widget();
    widget->setAttribute(Qt::WA_DeleteOnClose);
    // Staggered from the front window: a window manager that does not place windows itself (or
    // none at all) would otherwise open each new one exactly over the last. A saved layout that
    // restores the window moves it afterwards.
    QList<const QWidget*> shown;
    const QWidget* front = nullptr;
    for (DocumentWindowInterface* other : WindowLayoutRegistry::getTranscriptWindows()) {
        if (other != window && other->widget()->isVisible()) {
            shown.append(other->widget());
            if (!front)
                front = other->widget();
        }
    }
    WindowPlacement::cascadeFrom(widget, front, shown);
    if (mWindowManager)
        mWindowManager->addWindow(widget);
    connect(widget, &QObject::destroyed, this, [this, widget] {
        if (mWindowManager)
            mWindowManager->removeWindow(widget);
        documentWindowGone();
    });
    // Showing puts the window in front of the list, unless the desktop restacks it.
    if (mStartupState == StateFinal)
        widget->show();
    // Marked once shown; the place and frame the window manager gives it as it maps are no move.
    if (isDefault)
        window->setDefaultWindow();
    return window;
}

void App::closeDefaultWindow(DocumentWindowInterface* created)
{
    for (QWidget* widget : WindowList::instance().windows()) {
        DocumentWindowInterface* window = DocumentWindowInterface::of(widget);
        if (!window || window == created)
            continue;
        if (window->untouched()) {
            widget->close();
            return;
        }
    }
}

void App::documentWindowGone()
{
    // The last transcript window closed: the normal quit follows, so nothing unsaved is lost.
    QTimer::singleShot(0, this, [this] {
        if (mStartupDone && !mAppQuitting && WindowLayoutRegistry::getTranscriptWindows().isEmpty())
            requestQuit();
    });
}

DocumentWindowInterface* App::getDocumentByFile(const QString& path) const
{
    for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows()) {
        const TranscriptDocument* document = window->getDocument();
        if (document && document->file() && DocumentPath::same(document->file()->filePath(), path))
            return window;
    }
    return nullptr;
}

QList<DocumentWindowInterface*> App::otherWindowsOf(const TranscriptDocument& document,
                                                    const QString& path) const
{
    QList<DocumentWindowInterface*> result;
    for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows()) {
        const TranscriptDocument* shown = window->getDocument();
        if (shown && shown != &document && shown->file() &&
            DocumentPath::same(shown->file()->filePath(), path))
            result.append(window);
    }
    return result;
}

DocumentWindowInterface* App::frontTranscriptWindow() const
{
    const QList<DocumentWindowInterface*> windows = WindowLayoutRegistry::getTranscriptWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

void App::addRecentFile(const QString& path)
{
    if (mRecentFiles)
        mRecentFiles->addFile(path);
}

void App::newDocumentWithMediaFile()
{
    const bool anyFile = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    const FileUtilities::OptionalItem media = DialogUtilities::dlgSelectMediaFile(std::nullopt, !anyFile);
    if (!media)
        return;
    const MediaReference reference = MediaReference::newFileReference(media, std::nullopt);
    // The media goes to the window made for it, whichever window the desktop puts in front.
    DocumentWindowInterface* window = doNewFile();
    if (window && window->getDocument())
        window->getDocument()->setMedia(reference);
}

void App::openDocument()
{
    const bool anyFile = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    if (const FileUtilities::OptionalItem file = DialogUtilities::dlgSelectDocFile(anyFile))
        doOpenFile(file->filePath(), true);
}

void App::openRecentFile(const QString& path)
{
    doOpenFile(path, false);
}

void App::openRecentFileError(const QString& caption)
{
    DialogUtilities::dlgDisplayMessage(
        QStringLiteral("There was an error trying to open file '") + caption + QStringLiteral("'."),
        QStringLiteral("The file may have been moved or deleted since it was last opened in Verbexa."),
        QStringLiteral("Error Opening File"));
}

// ---- Palettes ------------------------------------------------------------------------------

QWidget* App::palette(const QString& kind, bool create)
{
    if (QWidget* existing = mPalettes.value(kind))
        return existing;
    if (!create)
        return nullptr;
    QWidget* window = nullptr;
    if (kind == QLatin1String("backups")) {
        window = backupsWindow();
    } else if (kind == QLatin1String("status")) {
        // Made by the start-up; a layout restored without it has nothing to show.
        return nullptr;
    } else if (kind == QLatin1String("tips")) {
        // The tips window places itself as it opens.
        window = new TipsWindow;
    } else if (kind == QLatin1String("snippets") || kind == QLatin1String("shortcuts")) {
        if (kind == QLatin1String("snippets"))
            window = new EnterSnippetWindow;
        else
            window = new QuickRefWindow;
        placeFloatingWindow(window);
    }
    if (window) {
        // A palette never takes the keyboard from the transcript when it is shown again.
        if (kind != QLatin1String("backups"))
            window->setAttribute(Qt::WA_ShowWithoutActivating);
        mPalettes.insert(kind, window);
        addApplicationCommands(window);
    }
    return window;
}

EnterSnippetWindow* App::snippetsWindow()
{
    return qobject_cast<EnterSnippetWindow*>(palette(QStringLiteral("snippets")));
}

QuickRefWindow* App::shortcutsWindow()
{
    return qobject_cast<QuickRefWindow*>(palette(QStringLiteral("shortcuts")));
}

TipsWindow* App::tipsWindow()
{
    return qobject_cast<TipsWindow*>(palette(QStringLiteral("tips")));
}

void App::doHelpTips()
{
    showPalette(QStringLiteral("tips"));
}

void App::showPalette(const QString& kind)
{
    QWidget* window = palette(kind);
    if (!window)
        return;
    if (DocumentWindowInterface* front = frontTranscriptWindow())
        keepPalettesAbove(front->widget());
    window->show();
    // Asked for by the user: it comes to the front, over any window it lay under.
    window->raise();
    window->activateWindow();
}

void App::keepPalettesAbove(QWidget* front)
{
    QWindow* owner = front ? front->windowHandle() : nullptr;
    if (!owner)
        return;
    // Mapping a window again puts it in front of the program's own list of windows, which the saved
    // layout and the Window menu follow: the list keeps the order it had.
    const QList<QWidget*> order = WindowList::instance().windows();
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    bool reshown = false;
    for (const QString& kind :
         {QStringLiteral("snippets"), QStringLiteral("shortcuts"), QStringLiteral("tips")}) {
        QWidget* window = mPalettes.value(kind);
        if (!window)
            continue;
        window->winId();
        QWindow* handle = window->windowHandle();
        if (!handle || handle->transientParent() == owner)
            continue;
        handle->setTransientParent(owner);
        // The X window system takes the owner from a window as it is mapped: a shown palette is
        // mapped again, without taking the keyboard (elsewhere showing a palette again would
        // give it the keyboard, and no window manager stacks by owner). One the user is working
        // in is in front already, and keeps the keyboard; it takes its owner when shown next.
        if (onX && window->isVisible() && !window->isActiveWindow()) {
            WindowPlacement::restoreFloatingWindow(window);
            reshown = true;
        }
    }
    if (reshown) {
        for (auto it = order.crbegin(); it != order.crend(); ++it)
            WindowList::instance().bringToFront(*it);
    }
}

void App::raisePalettes()
{
    for (const QString& kind :
         {QStringLiteral("snippets"), QStringLiteral("shortcuts"), QStringLiteral("tips")}) {
        if (QWidget* window = mPalettes.value(kind); window && window->isVisible())
            window->raise();
    }
}

bool App::isSnippetWindowActive() const
{
    const auto* window =
        qobject_cast<const EnterSnippetWindow*>(mPalettes.value(QStringLiteral("snippets")).data());
    return window && window->isActive();
}

BackupWindow* App::backupsWindow()
{
    if (auto* existing = qobject_cast<BackupWindow*>(mPalettes.value(QStringLiteral("backups"))))
        return existing;
    auto* window = new BackupWindow(BackupManager::installed());
    window->setOpenFileHook([this](const QString& path, bool addToRecent) { doOpenFile(path, addToRecent); });
    mPalettes.insert(QStringLiteral("backups"), window);
    addApplicationCommands(window);
    return window;
}

// The palettes and the status and backups windows have no menu bar, and a menu's key acts only
// while a window that holds its item is shown: these keys, which need no document, act in them
// too, so that the program can always be told to make, open or quit, with or without a
// transcript window on screen.
void App::addApplicationCommands(QWidget* window)
{
    for (const QLatin1String name :
         {MenuItemNames::FileNew, MenuItemNames::FileOpen, MenuItemNames::FileQuit}) {
        if (MenuItem* item = mMenus.item(name))
            window->addAction(item);
    }
}

void App::createFloatingWindows()
{
    for (const QString& kind :
         {QStringLiteral("snippets"), QStringLiteral("shortcuts"), QStringLiteral("tips")}) {
        delete mPalettes.take(kind).data();
        palette(kind);
    }
}

QString App::paletteKind(const QWidget* window) const
{
    for (auto it = mPalettes.cbegin(); it != mPalettes.cend(); ++it) {
        if (it.value() == window)
            return it.key();
    }
    return QString();
}

// ---- Application events and quitting -------------------------------------------------------

void App::activate()
{
    for (const QString& kind :
         {QStringLiteral("shortcuts"), QStringLiteral("snippets"), QStringLiteral("tips")})
        WindowPlacement::restoreFloatingWindow(mPalettes.value(kind));
    mInForeground = true;
}

void App::appearanceChanged()
{
    if (Globals::hasBroadcaster())
        Globals::broadcaster().broadcastMessage(this, MessageTypes::DarkModeChanged);
}

bool App::unhandledException(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        Logger::error(Category, QStringLiteral("Unhandled error: ") + ZDK_Debug::describeException(caught));
    } catch (...) {
        Logger::error(Category, QStringLiteral("Unhandled error of an unknown kind"));
    }
    ExceptionDialog::dlgHandleException(std::move(error));
    return true;
}

void App::toggleShortcutsEnabled()
{
    if (!mShortcuts || !mPreferences)
        return;
    mShortcuts->setEnabled(!mShortcuts->enabled());
    mPreferences->setShortcutsEnabled(mShortcuts->enabled());
    mPreferences->save();
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance()) {
        switch (event->type()) {
        case QEvent::ApplicationActivate:
            activate();
            break;
        case QEvent::ApplicationDeactivate:
            deactivate();
            break;
        case QEvent::ApplicationPaletteChange:
            appearanceChanged();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        // The document window the user works in now is the one the palettes stay above.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && DocumentWindowInterface::of(widget))
            keepPalettesAbove(widget);
    } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
        // The Show event comes before the window is mapped, which puts it on top: the palettes are
        // raised once it is.
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && DocumentWindowInterface::of(widget))
            QTimer::singleShot(0, this, [this] { raisePalettes(); });
    }
    return LaunchEventQueue::eventFilter(watched, event);
}

bool App::cancelClose()
{
    mAppQuitting = true;
    // "Don't Save" takes effect only once every window has agreed: a later Cancel leaves each
    // window as dirty as it was.
    QList<TranscriptDocument*> discarded;
    for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows()) {
        TranscriptDocument* document = window->getDocument();
        if (!document || !document->isDirty())
            continue;
        const qint64 answer = DialogUtilities::dlgSaveChanges(document->title(), window->widget());
        bool stays = true;
        if (answer == 1) {
            window->saveDocument();
            // A save that failed or was cancelled keeps the window, and the quit stops.
            stays = document->isDirty();
        } else if (answer == 2) {
            discarded.append(document);
            stays = false;
        }
        if (stays) {
            mAppQuitting = false;
            return true;
        }
    }
    for (TranscriptDocument* document : std::as_const(discarded))
        document->setDirty(false, false);
    if (mWindowManager)
        mWindowManager->saveUIState();
    return false;
}

bool App::fileQuit()
{
    if (mWindowManager)
        mWindowManager->saveUIState();
    return false;
}

void App::requestQuit()
{
    // A quit already under way (its question is up, and the quit key works there too) goes on
    // alone.
    if (mAppQuitting)
        return;
    if (cancelClose())
        return;
    closeWindowsAndExit();
}

void App::quitForSignal(int signalNumber)
{
    if (mQuittingForSignal)
        return;
    mQuittingForSignal = true;
    // A shutdown or a closed session waits for no answer: nothing is asked, and what was typed
    // since the last autosave goes into a backup, which the next start offers as after a crash.
    Logger::warning(Category, TerminationSignals::name(signalNumber) +
                                  QStringLiteral(": backing up the unsaved documents and quitting"));
    const std::shared_ptr<BackupManager> backups = BackupManager::installed();
    for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows()) {
        window->writeBackup();
        TranscriptDocument* document = window->getDocument();
        if (!document || !document->isDirty())
            continue;
        if (backups && backups->backupFileOf(*document)) {
            // Closing the window would delete the backup, as it does for changes the user
            // discards: it stays for the next start.
            backups->forgetDocument(*document);
        } else {
            Logger::error(Category, QStringLiteral("No backup of ") + document->title() +
                                        QStringLiteral(" could be written before quitting"));
        }
    }
    mAppQuitting = true;
    if (mWindowManager)
        mWindowManager->saveUIState();
    closeWindowsAndExit();
}

void App::closeWindowsAndExit()
{
    for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows())
        window->closeForQuit();
    // The palettes and the status window close instead of hiding themselves now.
    FloatingShortcutWindow::sQuitting = true;
    for (const QPointer<QWidget>& palette : std::as_const(mPalettes)) {
        if (auto* backups = qobject_cast<BackupWindow*>(palette.data()))
            backups->closeForQuit();
        else if (auto* status = qobject_cast<StatusWindow*>(palette.data()))
            status->closeForQuit();
        else if (auto* tips = qobject_cast<TipsWindow*>(palette.data()))
            tips->closeForQuit();
        else if (palette)
            palette->close();
    }
    FloatingShortcutWindow::sQuitting = false;
    Logger::info(Category, QStringLiteral("Quit"));
    QCoreApplication::exit(0);
}

QString App::uiStateFile() const
{
    return settingsFile(QStringLiteral("uistate.json"));
}

bool App::restoreDocumentWindows() const
{
    return mPreferences ? mPreferences->restoreDocumentWindows() : true;
}

void App::reportMissingDocument(const QString& path)
{
    // A name on disk whose bytes are not UTF-8 reached the program without them: the user is told
    // which name it is and what is wrong with it, for a file that is there all the same.
    if (const std::optional<UndecodableFileName> undecodable = UndecodableFileName::find(path)) {
        OpenFailureMessage::report(Category, undecodable->shownPath(), undecodable->reason());
        return;
    }
    // A folder (or a FIFO) under the name is there, only not a file: the user is told what it is.
    QString reason = OpenFailureMessage::notAFileReason(path);
    if (reason.isEmpty())
        reason = OpenFailureMessage::missingReason(path);
    OpenFailureMessage::report(Category, path, reason);
}

QWidget* App::openDocumentWindow(const QString& path, bool explicitOpen)
{
    doOpenFile(path, explicitOpen);
    DocumentWindowInterface* window = getDocumentByFile(path);
    return window ? window->widget() : nullptr;
}

// ---- Menus ---------------------------------------------------------------------------------

void App::registerMenuHandlers()
{
    namespace Names = MenuItemNames;
    // The About item opens the about window itself: the splash while the start-up runs, else the
    // about box.
    if (auto* about = qobject_cast<AboutVerbexaMenu*>(mMenus.item(Names::AppleAbout)))
        about->setAboutWindowOpener([] { AboutWindow::openAbout(); });
    addRows(AppMenuTable::rows(*this));
}

void App::runReporter(bool suggestion)
{
    std::unique_ptr<ZDK_ReportBugDialog> reporter = ApplicationBugReport::dlgGetBugReporter();
    if (suggestion)
        reporter->suggestFeature();
    else
        reporter->reportBug();
}
