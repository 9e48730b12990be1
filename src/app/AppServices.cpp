/*
 * Connects the lower layers to the application by installing callables in their hooks. A callable
 * that needs the application asks App::instance() when it is called and has an answer for null, so
 * installing from the application's constructor is possible before its services exist. The bug
 * report receives a whole set of such callables, and the media text of each window is computed
 * only when its entry is asked for it.
 */
#include "app/AppServices.h"

#include "app/App.h"
#include "app/DocumentWindowInterface.h"
#include "commands/ShortcutManager.h"
#include "controls/WindowUtilities.h"
#include "core/RuntimeException.h"
#include "devices/InputDeviceManager.h"
#include "document/TranscriptDocument.h"
#include "infowin/ApplicationBugReport.h"
#include "infowin/ExceptionDialog.h"
#include "infowin/TipsWindow.h"
#include "infowin/WelcomeWizard.h"
#include "media/SystemBeep.h"
#include "mediainfo/MediaInfoWindow.h"
#include "mediainfo/MediaInformation.h"
#include "shortcutui/FrontTranscriptWindow.h"
#include "shortcutui/ShortcutUiServices.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <random>

void AppServices::install()
{
    ShortcutUiServices::transcriptSource.install([]() -> FrontTranscriptWindow* {
        App* app = App::instance();
        DocumentWindowInterface* front = app ? app->frontTranscriptWindow() : nullptr;
        // Casts across from the widget to the other interface; the result is null when the widget
        // does not implement FrontTranscriptWindow.
        return front ? dynamic_cast<FrontTranscriptWindow*>(front->widget()) : nullptr;
    });
    // The shortcut windows' alert is the program's one alert sound.
    ShortcutUiServices::beeper.install([] { SystemBeep::beep(); });
    WelcomeWizard::shortcuts().install([] {
        App* app = App::instance();
        return app ? app->shortcuts() : nullptr;
    });
    TipsWindow::randomizer().install([](int low, int high) {
        App* app = App::instance();
        // An empty or reversed range gives low, because the distribution requires low <= high.
        // Both ends can be drawn: (0, 4) gives 0, 1, 2, 3 or 4.
        if (!app || high <= low)
            return low;
        return std::uniform_int_distribution<int>(low, high)(app->mRandomizer);
    });
    TipsWindow::placement().install([](QWidget* window) {
        if (App* app = App::instance())
            app->placeFloatingWindow(window);
    });
    // The quit waits for a later turn of the event loop, so the request returns before any window
    // is asked to close. With app as the timer's context, the call is dropped if the application
    // is destroyed first.
    ExceptionDialog::quitRequest().install([] {
        // The quit asks about unsaved work like any other; a cancel there keeps the program going.
        if (App* app = App::instance())
            QTimer::singleShot(0, app, [] {
                if (App* later = App::instance())
                    later->requestQuit();
            });
        else
            QCoreApplication::exit(0);
    });
    // Media inspectors join the Window menu while they are open.
    MediaInfoWindow::windowRegistrar().install([](QWidget* window, bool opened) {
        App* app = App::instance();
        WindowLayoutRegistry* manager = app ? app->windowManager() : nullptr;
        if (!manager)
            return;
        if (opened)
            manager->addWindow(window);
        else
            manager->removeWindow(window);
    });
    ShortcutManager::installForegroundSource([] {
        App* app = App::instance();
        return app && app->inForeground();
    });

    ApplicationBugReport::Sources sources;
    sources.preferences = [] {
        App* app = App::instance();
        return app ? app->preferences() : nullptr;
    };
    sources.shortcuts = [] {
        App* app = App::instance();
        return app ? app->shortcuts() : nullptr;
    };
    sources.inputDevices = []() -> std::optional<QString> {
        App* app = App::instance();
        // No value tells the report that there is no device manager, which differs from a manager
        // whose list is empty.
        if (!app || !app->inputDeviceManager())
            return std::nullopt;
        return app->inputDeviceManager()->listAllElements();
    };
    sources.transcriptWindows = [] {
        QList<ApplicationBugReport::TranscriptWindowEntry> entries;
        for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows()) {
            const TranscriptDocument* document = window->getDocument();
            ApplicationBugReport::TranscriptWindowEntry entry;
            entry.title = WindowUtilities::titleWithoutModifiedMark(window->widget()->windowTitle());
            if (entry.title.isEmpty() && document)
                entry.title = document->title();
            // The closure may run after the window has closed. The QPointer is null by then, so
            // the window is looked up again through it, and a missing window or provider ends in
            // the exception.
            const QPointer<QWidget> widget(window->widget());
            entry.mediaJson = [widget]() -> QString {
                DocumentWindowInterface* alive =
                    widget ? DocumentWindowInterface::of(widget.data()) : nullptr;
                MediaProvider* provider = alive ? alive->currentProvider() : nullptr;
                if (!provider)
                    throw RuntimeException(QStringLiteral("The window has no media provider"));
                return MediaInformation(*provider).toJsonString();
            };
            entries.append(entry);
        }
        return entries;
    };
    ApplicationBugReport::sources().install(std::move(sources));
}
