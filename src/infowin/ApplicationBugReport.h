#pragma once

#include "system/ProcessHook.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class ShortcutManager;
class ZDK_ReportBugDialog;

// What the application attaches to a bug report: its preferences, its shortcut set, the input
// devices the system reports and the media of every open transcript window. The application
// installs where each comes from as it creates them; what it has not installed yet is reported as
// not loaded.
class ApplicationBugReport
{
public:
    struct TranscriptWindowEntry
    {
        QString title;
        // The media information of the window's provider as JSON; may throw (a window without a
        // media provider), which the report notes in the window's place.
        std::function<QString()> mediaJson;
    };

    struct Sources
    {
        std::function<AppPreferences*()> preferences;
        std::function<ShortcutManager*()> shortcuts;
        // One line per device; none while the device manager does not exist.
        std::function<std::optional<QString>()> inputDevices;
        // Front window first.
        std::function<QList<TranscriptWindowEntry>()> transcriptWindows;
    };

    static ProcessHook<Sources>& sources();

    // A new report window pointed at the product server's report address, naming the product and
    // carrying the application section. Not shown; the caller shows it and deletes it. Always
    // returns a window, whatever part of the application fails to describe itself.
    static std::unique_ptr<ZDK_ReportBugDialog> dlgGetBugReporter();

    // The application section as Markdown.
    static QString applicationInformation();

    // Addresses in the text lose their user name, password, query and fragment, so that no
    // credential or token leaves with a report.
    static QString withoutUrlSecrets(const QString& text);
};
