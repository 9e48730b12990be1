/*
 * Shows the caution about inexact media times and remembers which keys have had it. notifyUserOnce
 * and hasWarned share one set, reached through priorWarnings. notifyUser neither reads nor fills
 * that set, so calling it directly shows the caution again and does not count for any key.
 */
#include "media/ImpreciseTiming.h"

#include "core/CoreAlert.h"

#include "system/ProcessHook.h"

#include <QSet>

namespace {
// The keys warned about in this run; a test's keys are forgotten when the hooks are reset.
QSet<QString>& priorWarnings()
{
    static QSet<QString> warnings;
    // Declared after the set, so it is built later and destroyed earlier than what its lambda
    // clears.
    static ProcessStateReset forget([] { warnings.clear(); });
    return warnings;
}
} // namespace

namespace ImpreciseTiming {

void notifyUser(QObject* window)
{
    CoreAlert::Alert alert;
    alert.parent = window;
    alert.icon = CoreAlert::Icon::Caution;
    alert.message = QStringLiteral("This media uses imprecise timing");
    alert.explanation = QStringLiteral(
        "\"Imprecise timing\" means that inserted timecodes will not exactly match the media's "
        "current time position. Clicking on transcript timecodes will result in the media "
        "seeking to an approximate, but not exact, location in the media.\n\n"
        "The media engine cannot time certain kinds of media exactly, most notably "
        "variable-bitrate (VBR) MP3 files. We recommend you transcode these files to another "
        "format (CBR mp3 or WAV) for use with Verbexa.");
    CoreAlert::show(alert);
}

void notifyUserOnce(const QString& key, QObject* window)
{
    // An empty key is treated like any other, so sources passed without a key share one warning.
    QSet<QString>& warnings = priorWarnings();
    if (warnings.contains(key)) {
        return;
    }
    warnings.insert(key);
    notifyUser(window);
}

bool hasWarned(const QString& key)
{
    return priorWarnings().contains(key);
}

} // namespace ImpreciseTiming
