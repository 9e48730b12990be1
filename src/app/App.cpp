#include "app/App.h"

#include "app/DocumentPath.h"
#include "app/DocumentWindowInterface.h"
#include "app/RecentFileManager.h"
#include "app/WindowList.h"
#include "app/ZanWindowMenuItem.h"
#include "commands/ShortcutVersion2Importer.h"
#include "controls/DialogUtilities.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "core/ZDK_Message.h"
#include "document/BackupManager.h"
#include "document/DocumentEnvironment.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "document/ui/BackupWindow.h"
#include "formats/ForeignDataFormat.h"
#include "menus/FileTypeManager.h"
#include "menus/MenuBar1.h"
#include "menus/StartupMenus.h"
#include "platform/system/TickClock.h"
#include "settings/AppLocations.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "settings/migration/Version2to3Migrator.h"
#include "timecode/ui/ZanWeb.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include <exception>

namespace {
App* gApp = nullptr;
const QString Category = QStringLiteral("app");
} // namespace

App::App(MenuBar1& menus, QObject* parent) : ZDK_Application(parent), mMenus(menus)
{
    gApp = this;
    (void)WindowList::instance(); // watches the windows from now on
    registerMenuHandlers();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

App::~App()
{
    if (gApp == this)
        gApp = nullptr;
    for (const QPointer<QWidget>& palette : std::as_const(mPalettes))
        delete palette.data();
    DocumentEnvironment::setRecentFileHook({});
    if (mStatusLog && Logger::logWindow() == mStatusLog.get())
        Logger::setLogWindow(nullptr);
    if (mPreferences) {
        InstalledPreferences::install(nullptr);
        DocumentEnvironment::setPreferences(nullptr);
    }
}

App* App::instance()
{
    return gApp;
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
    if (!isValidFile(path))
        return;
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
    if (!Globals::gBroadcaster)
        Globals::gBroadcaster = std::make_unique<AppBroadcaster>();
    startupDebugger();
    // The log: level, file and the status list (the status window that will show it is not part
    // of this build; the list keeps the records meanwhile).
    mStatusLog = std::make_unique<StatusLogModel>();
    const bool shiftHeld = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    Logger::startup(settingsFile(QStringLiteral("verbexa_log.txt")), mStatusLog.get(), shiftHeld);
    // Written at the start-up level, so every log shows which version ran.
    Logger::warning(Category,
                    QStringLiteral("Verbexa ") + AppVersion::getDottedVersion() + QStringLiteral(" started"));
    // The splash (the about window) is not part of this build.
    QTimer::singleShot(mCoreDelayMs, this, [this] { startupCore(); });
}

void App::startupDebugger()
{
    mShowDebugMenu = QDir::current().exists(QStringLiteral("ZanDebug"));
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
    mRandomizer.seed(static_cast<std::uint64_t>(TickClock::sixtieths()));
    // The text colours are built here, before any worker thread can ask for them, and only read
    // afterwards.
    (void)MyColors::textColors();
    // The remote-command table, the key filter and the shortcut set start with the transcript
    // window they drive, which is not part of this build.

    StartupMenus::Sources sources;
    sources.exportMenuList = ForeignDataFormat::exportMenuList();
    sources.importMenuList = ForeignDataFormat::importMenuList();
    sources.displayName = ForeignDataFormat::displayName;
    try {
        StartupMenus::fill(mMenus, sources, mShowDebugMenu);
    } catch (const std::exception& error) {
        Logger::error(Category, QStringLiteral("Menus incomplete: ") + QString::fromUtf8(error.what()));
    }

    // A user coming from version 2 keeps preferences and shortcuts: the migration runs once,
    // before "settings.json" exists, so it must come before the preferences are loaded.
    try {
        ShortcutVersion2Importer shortcutImporter;
        Version2to3Migrator::migrate(true, true, false, &shortcutImporter);
    } catch (const std::exception& error) {
        Logger::error(Category,
                      QStringLiteral("Version 2 settings not migrated: ") + QString::fromUtf8(error.what()));
    }

    startupPreferences();
    // The input devices come with the devices layer, which is not part of this build.
    Logger::timeLog(QStringLiteral("startup"), QStringLiteral("Loaded prefs"));

    startupRecentFiles();
    BackupManager::install(mStartupTime);

    mWindowManager = std::make_unique<VellWindowManager>(*this);
    mWindowManager->setWindowTitleSuffix(QString());
    mWindowManager->manageWindowMenu(mMenus.menu(QStringLiteral("WindowMenu")));

    // The splash closes here and the welcome assistant runs on a first start; neither is part of
    // this build.
    createFloatingWindows();
    startupComplete();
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
    mRecentFiles = std::make_unique<RecentFileManager>(*this, mMenus.menu(QStringLiteral("FileOpenRecent")));
    mRecentFiles->setMaximum(10);
    mRecentFiles->setFile(settingsFile(QStringLiteral("recents.bin")));
    mRecentFiles->load();
    DocumentEnvironment::setRecentFileHook([this](const QString& path) { addRecentFile(path); });
}

void App::startupComplete()
{
    finalizeStartup();
    Logger::info(Category, QStringLiteral("New version check"));
    // The update check and the pre-release notes come with the updater and information windows.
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
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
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
    } catch (const std::exception&) {
        const QString message = QStringLiteral("There was a problem opening file '") +
                                QFileInfo(path).fileName() + QStringLiteral("'.");
        Logger::error(Category, message);
        DialogUtilities::dlgDisplayMessage(message, QString(), QStringLiteral("Error Opening File"));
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
    // Marked once shown, so the place the desktop gives a new window does not count as a move.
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
        if (mStartupDone && !mAppQuitting && VellWindowManager::getTranscriptWindows().isEmpty())
            requestQuit();
    });
}

DocumentWindowInterface* App::getDocumentByFile(const QString& path) const
{
    for (DocumentWindowInterface* window : VellWindowManager::getTranscriptWindows()) {
        const TranscriptDocument* document = window->getDocument();
        if (document && document->file() && DocumentPath::same(document->file()->filePath(), path))
            return window;
    }
    return nullptr;
}

DocumentWindowInterface* App::frontTranscriptWindow() const
{
    const QList<DocumentWindowInterface*> windows = VellWindowManager::getTranscriptWindows();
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

void App::setPaletteFactory(const QString& kind, PaletteFactory factory)
{
    mPaletteFactories.insert(kind, std::move(factory));
}

QWidget* App::palette(const QString& kind, bool create)
{
    if (QWidget* existing = mPalettes.value(kind))
        return existing;
    if (!create)
        return nullptr;
    QWidget* window = nullptr;
    if (kind == QLatin1String("backups")) {
        window = backupsWindow();
    } else if (const PaletteFactory factory = mPaletteFactories.value(kind)) {
        window = factory();
        if (window) {
            // A palette never takes the keyboard from the transcript when it is shown again.
            window->setWindowFlag(Qt::Tool);
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            placeFloatingWindow(window);
        }
    }
    if (window)
        mPalettes.insert(kind, window);
    return window;
}

BackupWindow* App::backupsWindow()
{
    if (auto* existing = qobject_cast<BackupWindow*>(mPalettes.value(QStringLiteral("backups"))))
        return existing;
    auto* window = new BackupWindow(BackupManager::installed());
    window->setOpenFileHook([this](const QString& path, bool addToRecent) { doOpenFile(path, addToRecent); });
    mPalettes.insert(QStringLiteral("backups"), window);
    return window;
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
    if (Globals::gBroadcaster)
        Globals::gBroadcaster->broadcastMessage(this, QStringLiteral("darkmode.changed"));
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
    }
    return ZDK_Application::eventFilter(watched, event);
}

bool App::cancelClose()
{
    mAppQuitting = true;
    // "Don't Save" takes effect only once every window has agreed: a later Cancel leaves each
    // window as dirty as it was.
    QList<TranscriptDocument*> discarded;
    for (DocumentWindowInterface* window : VellWindowManager::getTranscriptWindows()) {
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
    if (cancelClose())
        return;
    for (DocumentWindowInterface* window : VellWindowManager::getTranscriptWindows())
        window->closeForQuit();
    for (const QPointer<QWidget>& palette : std::as_const(mPalettes)) {
        if (auto* backups = qobject_cast<BackupWindow*>(palette.data()))
            backups->closeForQuit();
        else if (palette)
            palette->close();
    }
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

QWidget* App::openDocumentWindow(const QString& path, bool explicitOpen)
{
    doOpenFile(path, explicitOpen);
    DocumentWindowInterface* window = getDocumentByFile(path);
    return window ? window->widget() : nullptr;
}

// ---- Menus ---------------------------------------------------------------------------------

void App::registerMenuHandlers()
{
    addMenuHandler(QStringLiteral("FileNew"), [this] {
        doNewFile();
        return true;
    });
    addMenuHandler(QStringLiteral("FileNewDocumentforMediaFile"), [this] {
        newDocumentWithMediaFile();
        return true;
    });
    addMenuHandler(QStringLiteral("FileOpen"), [this] {
        openDocument();
        return true;
    });
    addMenuHandler(QStringLiteral("FileQuit"), [this] { return fileQuit(); });
    addMenuHandler(QStringLiteral("WindowShowBackups"), [this] {
        backupsWindow()->show();
        return true;
    });
    const std::pair<const char*, const char*> links[] = {
        {"HelpGuide", "docs"},           {"HelpLicense", "eula"}, {"VisitWebSite", "home"},
        {"VisitSupportPage", "support"}, {"VisitLabs", "labs"},
    };
    for (const auto& [item, key] : links) {
        const QString linkKey = QString::fromLatin1(key);
        addMenuHandler(QString::fromLatin1(item), [linkKey] {
            ZanWeb::openLinkURL(linkKey);
            return true;
        });
    }
}

void App::enableMenuItems(MenuBar1& menus)
{
    const bool enabled = !DialogUtilities::isDialogFrontmost();
    for (const char* name :
         {"AppleCheckforUpdates", "FileNew", "FileNewDocumentforMediaFile", "FileOpen", "FileOpenRecent",
          "FileImport", "FileExportList", "EditPreferences", "EditSetUpFootPedal", "EditEditSnippets",
          "EditManageDevices", "MediaEnableShortcuts", "MediaEditShortcuts", "ViewPixelAspectRatio",
          "HelpLicense", "HelpMakeSuggestion", "HelpReportBug"}) {
        if (MenuItem* item = menus.item(QString::fromLatin1(name)))
            item->setEnabled(enabled);
    }
    for (const char* name : {"HelpGuide", "VisitWebSite", "VisitSupportPage"}) {
        if (MenuItem* item = menus.item(QString::fromLatin1(name)))
            item->setEnabled(true);
    }
}
