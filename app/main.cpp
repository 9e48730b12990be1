#include "app/App.h"
#include "app/DocumentWindowInterface.h"
#include "app/VellWindowManager.h"
#include "app/WindowList.h"
#include "app/ZanWindowMenuItem.h"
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
#include "menus/MenuBar1.h"
#include "menus/MenuDispatcher.h"
#include "platform/MemoryTuning.h"
#include "settings/AppLocations.h"
#include "settings/AppVersion.h"
#include "shortcutui/ShortcutUiServices.h"
#include "shortcutui/ShortcutWindows.h"
#include "window/WindowServices.h"

#include "TranscriptDocumentWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdio>

namespace {

// The first window on screen, else the whole screen: what a user would see now.
void saveScreenshot(const QString& path)
{
    QPixmap picture;
    const QList<QWidget*> windows = WindowList::instance().windows();
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            picture = window->grab();
            break;
        }
    }
    if (picture.isNull()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            picture = screen->grabWindow(0);
    }
    if (picture.save(path, "PNG"))
        std::fprintf(stderr, "Verbexa: screenshot saved to %s\n", qPrintable(path));
    else
        std::fprintf(stderr, "Verbexa: could not save a screenshot to %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    MemoryTuning::keepFreedMemoryForReuse();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Verbexa"));
    QApplication::setApplicationName(QStringLiteral("Verbexa"));
    QApplication::setApplicationVersion(AppVersion::getDottedVersion());
    // libmpv refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Transcribes recorded audio and video.\n\nThe log and the settings are kept in %1.")
            .arg(AppLocations::applicationDataFolder() + QStringLiteral("/Verbexa")));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Saves a picture of the first window to <file> once started."),
        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("documents"),
                                 QStringLiteral("Transcripts (.verdoc) to open."),
                                 QStringLiteral("[documents...]"));
    parser.process(application);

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
    ExportWindows::registerWindows();
    ShortcutWindows::registerWindows();

    MenuBar1& menus = MenuBar1::shared();
    App app(menus);
    MenuDispatcher& dispatcher = menus.dispatcher();
    dispatcher.setApplicationHandler(&app);
    dispatcher.setFrontWindowProvider([] { return ZanWindowMenuItem::getFrontWindow(); });
    dispatcher.setQuitSequence([&app] { app.requestQuit(); });

    // Documents open in transcript windows, which share the find options and reach the
    // application's Snippets window; the Snippets and Shortcuts windows act on the front one.
    TranscriptDocumentWindow::installFactory();
    DialogUtilities::setSearchOptionsSource([](TranscriptField* field) {
        SearchOptions& options = WindowServices::searchOptions();
        options.setField(field);
        return &options;
    });
    WindowServices::snippetsWindowSource.install(
        [&app](bool create) { return app.palette(QStringLiteral("snippets"), create); });
    ShortcutUiServices::transcriptSource.install([]() -> FrontTranscriptWindow* {
        return dynamic_cast<TranscriptWindow*>(ZanWindowMenuItem::getFrontWindow());
    });

    const QString screenshotFile = parser.value(screenshot);
    // The test hook: quit through File > Quit as soon as the start-up is complete.
    const bool quitWhenStarted = qEnvironmentVariableIsSet("VERBEXA_TEST_QUIT_WHEN_STARTED");
    QObject::connect(&app, &App::startupCompleted, &app, [&app, screenshotFile, quitWhenStarted] {
        std::fprintf(stderr, "Verbexa %s: start-up complete\n", qPrintable(AppVersion::getDottedVersion()));
        if (!screenshotFile.isEmpty())
            saveScreenshot(screenshotFile);
        if (quitWhenStarted) {
            QTimer::singleShot(0, &app, [&app] {
                app.fileQuit();
                app.requestQuit();
            });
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
