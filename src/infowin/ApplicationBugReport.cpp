/*
 * Assembles the Markdown section that describes the application in a bug report, and the report
 * window that carries it. applicationInformation asks the installed sources for preferences,
 * shortcuts, input devices and open transcript windows, in that order. Exceptions from the JSON
 * and window calls become a sentence in the text, so the later sections still follow. The finished
 * text passes through withoutUrlSecrets before dlgGetBugReporter hands it to the new dialog.
 */
#include "infowin/ApplicationBugReport.h"

#include "commands/ShortcutManager.h"
#include "core/MarkdownOutputStream.h"
#include "core/NetworkUtilities.h"
#include "core/ZDK_Debug.h"
#include "infowin/ZDK_ReportBugDialog.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "settings/TypedDictionary.h"

ProcessHook<ApplicationBugReport::Sources>& ApplicationBugReport::sources()
{
    // Created on first use, so code that installs sources can reach it whatever the order of
    // static initialisation.
    static ProcessHook<Sources> hook;
    return hook;
}

QString ApplicationBugReport::withoutUrlSecrets(const QString& text)
{
    return NetworkUtilities::withoutUrlSecrets(text);
}

QString ApplicationBugReport::applicationInformation()
{
    const Sources from = sources().get();
    MarkdownOutputStream stream;

    stream.header(3, QStringLiteral("Preferences"));
    // Calling an empty std::function would throw, so it is tested first. No source and a source
    // that returns null both end in the "not loaded" sentence.
    AppPreferences* preferences = from.preferences ? from.preferences() : nullptr;
    if (preferences == nullptr) {
        stream.paragraph(QStringLiteral("Preferences haven't been loaded yet."));
    } else {
        try {
            stream.code(preferences->toJSONString(), QStringLiteral("json"));
        } catch (...) {
            stream.paragraph(QStringLiteral("Error generating preferences JSON"));
        }
    }

    stream.header(3, QStringLiteral("Shortcuts"));
    ShortcutManager* shortcuts = from.shortcuts ? from.shortcuts() : nullptr;
    if (shortcuts == nullptr) {
        stream.paragraph(QStringLiteral("Shortcuts haven't been loaded yet."));
    } else {
        try {
            stream.code(shortcuts->getModel().toJSONString(), QStringLiteral("json"));
        } catch (...) {
            stream.paragraph(QStringLiteral("Error generating shortcuts JSON"));
        }
    }

    stream.header(3, QStringLiteral("Input Device Elements"));
    // A missing source and one that returns no value read the same; a present but empty text is
    // still written as a paragraph.
    const std::optional<QString> devices = from.inputDevices ? from.inputDevices() : std::nullopt;
    if (!devices.has_value())
        stream.paragraph(QStringLiteral("Input device manager hasn't been loaded yet."));
    else
        stream.paragraph(*devices);

    stream.header(3, QStringLiteral("Media"));
    // Declared outside the try, so after a failure the list is empty and the loop below simply
    // does nothing.
    QList<TranscriptWindowEntry> windows;
    try {
        if (from.transcriptWindows)
            windows = from.transcriptWindows();
    } catch (const std::exception& error) {
        stream.paragraph(QStringLiteral("Transcript windows unavailable: ") +
                         ZDK_Debug::describeException(error));
    } catch (...) {
        stream.paragraph(QStringLiteral("Transcript windows unavailable"));
    }
    for (const TranscriptWindowEntry& window : windows) {
        stream.header(4, window.title);
        // The report is what the user is offered after a failure, so one window that cannot
        // describe its media never keeps it from being made.
        try {
            // An entry without a function is turned into an exception, so it gets the same note
            // under its title as one that throws.
            if (!window.mediaJson)
                throw std::runtime_error("no media information");
            stream.code(window.mediaJson(), QStringLiteral("json"));
        } catch (const std::exception& error) {
            stream.paragraph(QStringLiteral("No media information: ") + ZDK_Debug::describeException(error));
        } catch (...) {
            stream.paragraph(QStringLiteral("No media information"));
        }
    }
    // Applied once to the whole text, which also covers window titles and error descriptions.
    return withoutUrlSecrets(stream.toString());
}

std::unique_ptr<ZDK_ReportBugDialog> ApplicationBugReport::dlgGetBugReporter()
{
    auto dialog = std::make_unique<ZDK_ReportBugDialog>();
    dialog->setURL(InstalledPreferences::get().serverURL() + QStringLiteral("/applink/report/"));
    dialog->setProject(QStringLiteral("Verbexa"), QStringLiteral("media"));
    // Gathered now, so the report shows the application as it was when the dialog was made, not
    // when it is sent.
    dialog->setAppSpecificInfo(applicationInformation());
    return dialog;
}
