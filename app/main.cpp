#include "app/App.h"
#include "app/DocumentWindowInterface.h"
#include "app/GuardedApplication.h"
#include "app/OnScreenKeeper.h"
#include "app/WindowLayoutRegistry.h"
#include "app/WindowList.h"
#include "app/ZanWindowMenuItem.h"
#include "commands/ShortcutManager.h"
#include "controls/AppIconBadge.h"
#include "controls/DialogUtilities.h"
#include "core/Logger.h"
#include "editing/FindWindow.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "editing/WordCountDialog.h"
#include "exportui/ExportWindows.h"
#include "formats/ForeignDataFormatFactory.h"
#include "formats/ui/DFXPExportDialog.h"
#include "formats/ui/SCCExportDialog.h"
#include "media/SystemBeep.h"
#include "media/ui/DisplayTracksDialog.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "platform/EvdevGameInputManager.h"
#include "platform/MemoryTuning.h"
#include "settings/AppLocations.h"
#include "settings/AppVersion.h"
#include "shortcutui/QuickRefWindow.h"
#include "shortcutui/ShortcutListBox.h"
#include "shortcutui/ShortcutUiServices.h"
#include "shortcutui/ShortcutWindows.h"
#include "updater/KelpUpdateWindow.h"
#include "updater/KelpUpdater.h"
#include "updater/VerbexaUpdater.h"
#include "window/DocumentSaver.h"
#include "window/TranscriptWidthDialog.h"
#include "window/TranscriptWindow.h"
#include "window/WindowServices.h"

#include "DisplayOpening.h"
#include "FirstWindowReporter.h"
#include "StartupScreenshot.h"
#include "TranscriptDocumentWindow.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Runs the work from the event loop once no modal window is up and ready() holds (a test hook's
// quit waits for the menu items it chose and for the dialogs they opened).
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> work, int delayMs = 0)
{
    QTimer::singleShot(delayMs, context,
                       [context, ready = std::move(ready), work = std::move(work)]() mutable {
                           if (QApplication::activeModalWidget() || !ready())
                               whenReady(context, std::move(ready), std::move(work), 50);
                           else
                               work();
                       });
}

void describeCommandLine(QCommandLineParser& parser, const QCommandLineOption& screenshot)
{
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("documents"),
                                 QStringLiteral("Transcripts (.verdoc) to open."),
                                 QStringLiteral("[documents...]"));
}

// The command line as the toolkit leaves it to the program: the toolkit takes its own options
// ("-platform offscreen", "-style=Fusion", "--display :1"...) out of it when the application object
// is made, which needs a display. Read the same way beforehand, a mistyped option is told where
// there is no display as well, without the toolkit stopping the program for the missing display.
QStringList withoutToolkitOptions(int argc, char** argv)
{
    // With a value in the next argument, and without one.
    static const QSet<QByteArray> withValue = {"-platform",        "-platformpluginpath",
                                               "-platformtheme",   "-plugin",
                                               "-qwindowgeometry", "-geometry",
                                               "-qwindowtitle",    "-title",
                                               "-qwindowicon",     "-icon",
                                               "-session",         "-style",
                                               "-stylesheet",      "-qmljsdebugger",
                                               "-display",         "-name",
                                               "-visual"};
    static const QSet<QByteArray> alone = {"-reverse", "-testability", "-widgetcount", "-sync",
                                           "-nograb",  "-dograb",      "-qdevel",      "-qnodevel"};
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        QByteArray argument(argv[i]);
        if (i > 0 && argument.startsWith("--") && argument.size() > 2)
            argument.remove(0, 1);
        if (i > 0 && withValue.contains(argument)) {
            ++i;
            continue;
        }
        if (i > 0 && (alone.contains(argument) || argument.startsWith("-style=") ||
                      argument.startsWith("-stylesheet=") || argument.startsWith("-qmljsdebugger=")))
            continue;
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// A command line that cannot be read: said on the standard error, ending the program with the
// status of a usage mistake.
int refuseCommandLine(const QCommandLineParser& parser, const char* programPath)
{
    std::fprintf(stderr, "Verbexa: %s\nRun \"%s --help\" to see the options.\n",
                 qPrintable(parser.errorText()),
                 qPrintable(QFileInfo(QString::fromLocal8Bit(programPath)).fileName()));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceEntry;
    sinceEntry.start();
    MemoryTuning::keepFreedMemoryForReuse();
    QCoreApplication::setOrganizationName(QStringLiteral("Verbexa"));
    QCoreApplication::setApplicationName(QStringLiteral("Verbexa"));
    QCoreApplication::setApplicationVersion(AppVersion::getDottedVersion());
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Saves a picture of the first window to <file> once started."),
        QStringLiteral("file"));
    // The command line is read, and help and the version are answered, before the windowing
    // system is needed, so that they work where there is no display at all.
    {
        QCommandLineParser early;
        describeCommandLine(early, screenshot);
        if (!early.parse(withoutToolkitOptions(argc, argv)))
            return refuseCommandLine(early, argv[0]);
        if (early.isSet(QStringLiteral("help")) || early.isSet(QStringLiteral("help-all")) ||
            early.isSet(QStringLiteral("version"))) {
            const QCoreApplication answering(argc, argv);
            QCommandLineParser parser;
            parser.setApplicationDescription(
                QStringLiteral(
                    "Transcribes recorded audio and video.\n\nThe log and the settings are kept in "
                    "%1.\n\nIt ends with status 2 for a command line it cannot read, and with "
                    "status %2 where it can open no display.")
                    .arg(AppLocations::applicationDataFolder() + QStringLiteral("/Verbexa"))
                    .arg(DisplayOpening::NoDisplayStatus));
            describeCommandLine(parser, screenshot);
            parser.process(withoutToolkitOptions(argc, argv)); // prints the answer and ends the program
        }
    }
    // Where no display can be opened, one line says so and the program ends with a status of its
    // own, rather than the toolkit's plugin lines and an abort.
    std::optional<DisplayOpening> opening(std::in_place, rawArguments(argc, argv));
    // Its event delivery catches what a handler lets escape and shows it in the error dialog.
    GuardedApplication application(argc, argv);
    opening.reset();
    // The program ends only through its own quit sequence (File > Quit, the last transcript window
    // closed, the error dialog's Quit), which asks about unsaved work and writes the window layout.
    // Qt's quit when the last window closes would instead end a start-up whose layout restore
    // hides or closes a window while none is shown yet.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window's title bar, the task bar and the window switcher show the program's own picture.
    QApplication::setWindowIcon(AppIconBadge::applicationIcon());
    // Every window opens wholly on its screen, whatever the screen's size; the offscreen platform
    // has no window manager and no one to see a window past its edge.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        application.installEventFilter(new OnScreenKeeper(&application));
    // libmpv refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");

    // What the toolkit left of the command line (the same as above, but for an option of a
    // display's own that this display does not take).
    QCommandLineParser parser;
    describeCommandLine(parser, screenshot);
    if (!parser.parse(QCoreApplication::arguments()))
        return refuseCommandLine(parser, argv[0]);

    // Every question the program asks goes through the standard dialogs.
    DialogUtilities::installStandardResponder();
    SystemBeep::setBeeper([] { QApplication::beep(); });
    ForeignDataFormatFactory::install();
    // The windows that lower layers open by name come from the layers that draw them.
    DisplayTracksDialog::registerWindow();
    SCCExportDialog::install();
    DFXPExportDialog::install();
    FindWindow::registerWindow();
    WordCountDialog::registerWindow();
    TranscriptWidthDialog::registerWindow();
    ExportWindows::registerWindows();
    ShortcutWindows::registerWindows();
    // Foot pedals and other USB controllers are found under /dev/input.
    EvdevGameInputManager::installAsFactory();

    MenuModel& menus = MenuModel::shared();
    App app(menus);
    application.setErrorHandler(
        [&app](std::exception_ptr error) { app.unhandledException(std::move(error)); });
    MenuDispatcher& dispatcher = menus.dispatcher();
    dispatcher.setApplicationHandler(&app);
    dispatcher.setFrontWindowProvider([] { return ZanWindowMenuItem::getFrontWindow(); });
    dispatcher.setQuitSequence([&app] { app.requestQuit(); });

    // The update check: silent at the end of start-up, reported when the user asks. Quitting to
    // show a downloaded update goes through the normal quit, which asks about unsaved changes.
    App::automaticVersionCheck().install([] { VerbexaUpdater::automaticVersionCheck(); });
    App::manualVersionCheck().install([] { VerbexaUpdater::manualVersionCheck(); });
    KelpUpdater::quitRequest().install([&app] { app.requestQuit(); });
    KelpUpdateWindow::appQuitting().install([&app] { return app.appQuitting(); });

    // Documents open in transcript windows, which share the find options and reach the
    // application's Snippets window.
    TranscriptDocumentWindow::installFactory();
    DialogUtilities::setSearchOptionsSource([](TranscriptField* field) {
        SearchOptions& options = WindowServices::searchOptions();
        options.setField(field);
        return &options;
    });
    WindowServices::snippetsWindowSource.install(
        [&app](bool create) { return app.palette(QStringLiteral("snippets"), create); });
    WindowServices::floatingLayer.install(WindowServices::FloatingLayer{
        [&app] { return app.windowManager() && app.windowManager()->floatingLayerVisible(); },
        [&app](bool visible) {
            if (app.windowManager())
                app.windowManager()->setFloatingLayerVisible(visible);
        }});

    // Test hooks for the tests that start the real program; each is off unless its variable is
    // set. VERBEXA_TEST_CLOSE_MODALS: every modal window is closed as the window manager closes it
    // (the welcome assistant and the error dialog then take their own way out).
    // VERBEXA_TEST_CHOOSE_WHEN_STARTED: menu items, by name and separated by commas, chosen one
    // after the other once the start-up is complete.
    if (qEnvironmentVariableIsSet("VERBEXA_TEST_CLOSE_MODALS")) {
        auto* closer = new QTimer(&app);
        closer->setInterval(20);
        QObject::connect(closer, &QTimer::timeout, closer, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer->start();
    }
    // VERBEXA_TEST_CLOSE_NAMED: a file; once it holds a window's title, that window is closed as
    // its close box closes it, and the file is removed. A test closes the very window it looked
    // at so, never one the program opened since, which a key sent to the active window can reach
    // on a busy machine.
    if (const QString closeFile = qEnvironmentVariable("VERBEXA_TEST_CLOSE_NAMED"); !closeFile.isEmpty()) {
        auto* closer = new QTimer(&app);
        closer->setInterval(20);
        QObject::connect(closer, &QTimer::timeout, closer, [closeFile] {
            QFile file(closeFile);
            if (!file.open(QIODevice::ReadOnly))
                return;
            const QString title = QString::fromUtf8(file.readAll()).trimmed();
            file.close();
            if (title.isEmpty())
                return;
            QFile::remove(closeFile);
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window->windowTitle() == title) {
                    window->close();
                    break;
                }
            }
        });
        closer->start();
    }
    // VERBEXA_TEST_AUTOSAVE_EVERY_MS: every transcript window autosaves at this period as well as at
    // its own, which is at least a minute.
    if (const int autosaveMs = qEnvironmentVariableIntValue("VERBEXA_TEST_AUTOSAVE_EVERY_MS");
        autosaveMs > 0) {
        auto* autosaver = new QTimer(&app);
        autosaver->setInterval(autosaveMs);
        QObject::connect(autosaver, &QTimer::timeout, autosaver, [] {
            for (QWidget* window : WindowList::instance().windows()) {
                if (auto* transcript = qobject_cast<TranscriptWindow*>(window))
                    transcript->saver().autoSave();
            }
        });
        autosaver->start();
    }
    const QStringList chooseWhenStarted =
        qEnvironmentVariable("VERBEXA_TEST_CHOOSE_WHEN_STARTED").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto itemsToChoose = std::make_shared<qsizetype>(chooseWhenStarted.size());
    QObject::connect(&app, &App::startupCompleted, &app, [&app, &menus, chooseWhenStarted, itemsToChoose] {
        for (const QString& name : chooseWhenStarted) {
            whenReady(
                &app, [] { return true; },
                [&menus, name, itemsToChoose] {
                    --*itemsToChoose;
                    // Enabled first, as opening its menu would: a disabled item does not trigger.
                    if (MenuItem* item = menus.item(name)) {
                        menus.dispatcher().enableMenus();
                        item->trigger();
                    } else {
                        std::fprintf(stderr, "Verbexa: no menu item %s\n", qPrintable(name));
                    }
                });
        }
    });

    // VERBEXA_TEST_REPORT_SHORTCUTS: once the start-up is complete, one line on the standard error
    // for each row of the Shortcuts palette, its name and its keys as the palette shows them, for
    // the tests that press a command's keys as a user reads them there.
    if (qEnvironmentVariableIsSet("VERBEXA_TEST_REPORT_SHORTCUTS")) {
        QObject::connect(&app, &App::startupCompleted, &app, [&app] {
            QuickRefWindow* palette = app.shortcutsWindow();
            ShortcutListBox* list = palette ? palette->ListBox1 : nullptr;
            if (!list || !list->manager())
                return;
            for (int row = 0; row < list->count(); ++row) {
                std::fprintf(
                    stderr, "Verbexa: Shortcuts palette row: %s\t%s\n", qPrintable(list->item(row)->text()),
                    qPrintable(list->manager()->getShortcutTriggerName(list->getShortcut(row).get())));
            }
            std::fflush(stderr);
        });
    }

    // VERBEXA_TEST_REPORT_FIRST_WINDOW: one line on the standard error once the first transcript
    // window is drawn on screen, for the start-up time measurements.
    if (qEnvironmentVariableIsSet("VERBEXA_TEST_REPORT_FIRST_WINDOW"))
        new FirstWindowReporter(sinceEntry, &app);

    if (const QString screenshotFile = parser.value(screenshot); !screenshotFile.isEmpty())
        new StartupScreenshot(screenshotFile, app);
    // The test hook: quit through File > Quit as soon as the start-up is complete, or when the
    // value is a number of milliseconds, that long after it.
    const bool quitWhenStarted = qEnvironmentVariableIsSet("VERBEXA_TEST_QUIT_WHEN_STARTED");
    const int quitDelayMs = qMax(0, qEnvironmentVariableIntValue("VERBEXA_TEST_QUIT_WHEN_STARTED"));
    QObject::connect(&app, &App::startupCompleted, &app, [&app, quitWhenStarted, quitDelayMs, itemsToChoose] {
        std::fprintf(stderr, "Verbexa %s: start-up complete\n", qPrintable(AppVersion::getDottedVersion()));
        if (quitWhenStarted) {
            whenReady(
                &app, [itemsToChoose] { return *itemsToChoose == 0; },
                [&app] {
                    app.fileQuit();
                    app.requestQuit();
                },
                quitDelayMs);
        }
    });

    // The launch events: the documents named on the command line, replayed once the event loop
    // runs; with none, a new document is wanted.
    const QStringList documents = parser.positionalArguments();
    QTimer::singleShot(0, &app, [&app, documents] {
        app.platformOpen();
        for (const QString& document : documents)
            app.platformOpenDocument(QFileInfo(document).absoluteFilePath());
        if (documents.isEmpty())
            app.platformNewDocument();
    });

    const int status = QApplication::exec();
    Logger::setLogWindow(nullptr);
    return status;
}
