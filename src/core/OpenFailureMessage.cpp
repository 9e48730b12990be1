/*
 * Puts together the texts that tell why a file could not be opened. The reason functions only
 * return text; report() takes such a reason, logs it, and shows the alert that alert() builds from
 * the same path and reason.
 */
#include "core/OpenFailureMessage.h"

#include "core/Logger.h"
#include "system/FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace OpenFailureMessage {

QString title()
{
    return QStringLiteral("Error Opening File");
}

QString message(const QString& path)
{
    return QStringLiteral("There was a problem opening file '") + QFileInfo(path).fileName() +
           QStringLiteral("'.");
}

QString missingReason(const QString& path)
{
    return QStringLiteral("The file ") + QDir::toNativeSeparators(path) + QStringLiteral(" does not exist.");
}

QString notAFileReason(const QString& path)
{
    const QString kind = FileSystem::kindOfFile(path, true);
    if (kind.isEmpty() || kind == QLatin1String("a regular file"))
        return QString();
    // A kind that already begins with "not " would read badly in the sentence below ("is not ...,
    // not a document"), so it gets a wording of its own.
    if (kind.startsWith(QLatin1String("not ")))
        return QDir::toNativeSeparators(path) + QStringLiteral(" is not a file.");
    return QDir::toNativeSeparators(path) + QStringLiteral(" is ") + kind +
           QStringLiteral(", not a document.");
}

QString unknownTypeReason(const QString& path)
{
    QString reason = QStringLiteral("Verbexa does not open files of this type (unknown file type). Its "
                                    "documents have names ending in \".verdoc\" or \".verbexa3\".");
    // Only the part after the last dot counts, in upper or lower case: "a.b.VDC" gets the extra
    // sentence, "a.vdc.txt" does not.
    if (QFileInfo(path).suffix().compare(QLatin1String("vdc"), Qt::CaseInsensitive) == 0)
        reason += QStringLiteral(" A copy of this file whose name ends in \".verdoc\" opens.");
    return reason;
}

QString notOurDocumentReason()
{
    return QStringLiteral("This does not appear to be a Verbexa file.");
}

CoreAlert::Alert alert(const QString& path, const QString& reason)
{
    CoreAlert::Alert alert;
    alert.title = title();
    alert.message = message(path);
    alert.explanation = reason;
    alert.icon = CoreAlert::Icon::Caution;
    return alert;
}

void report(const QString& category, const QString& path, const QString& reason)
{
    // message() holds only the file name, so the log line adds the path as given.
    Logger::error(category, message(path) + QStringLiteral(" ") + QDir::toNativeSeparators(path) +
                                QStringLiteral(": ") + reason);
    CoreAlert::show(alert(path, reason));
}

} // namespace OpenFailureMessage
