/*
 * Shows a caution alert once for each key and remembers the keys in a process-wide set, which a
 * reset of the process state empties. Both times appear in the text when the end of the data is
 * known; otherwise the stated length goes unused.
 */
#include "media/TruncatedMediaWarning.h"

#include "core/CoreAlert.h"

#include "system/ProcessHook.h"

#include <QSet>

namespace {
QSet<QString>& priorWarnings()
{
    static QSet<QString> warnings;
    static ProcessStateReset forget([] { warnings.clear(); });
    return warnings;
}

// Cuts fractions off instead of rounding: 3725.9 s becomes 01:02:05. Two digits is a minimum
// width, so 100 hours shows three.
QString clockText(double seconds)
{
    const qint64 whole = qint64(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

namespace TruncatedMediaWarning {

void notifyUserOnce(const QString& key, QObject* window, std::optional<double> dataEnd, double statedLength)
{
    // Held by reference, so that the insertion below reaches the shared set and not a copy.
    QSet<QString>& warnings = priorWarnings();
    if (warnings.contains(key)) {
        return;
    }
    // Remembered before it shows, so that the player's own report meanwhile does not repeat it.
    warnings.insert(key);
    CoreAlert::Alert alert;
    alert.parent = window;
    alert.icon = CoreAlert::Icon::Caution;
    alert.message = QStringLiteral("This media file ends early");
    alert.explanation =
        (dataEnd ? QStringLiteral("Its data stops at %1, though the file names a length of %2. ")
                       .arg(clockText(*dataEnd), clockText(statedLength))
                 : QStringLiteral("Its data stops before the length the file names. ")) +
        QStringLiteral("The file may not have been copied or recorded completely. Past the end of its "
                       "data the picture stays on the last frame there is, and the time stays with it.");
    CoreAlert::show(alert);
}

bool hasWarned(const QString& key)
{
    return priorWarnings().contains(key);
}

} // namespace TruncatedMediaWarning
