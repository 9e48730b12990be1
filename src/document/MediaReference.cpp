/*
 * Describes where a transcript's media comes from and converts that description to and from a
 * dictionary. The type text steers nearly everything: it selects which fields are saved, which
 * name is shown and what counts as a change of source. File handling is passed on to the optional
 * SavedFileDescription, together with the document's file for those calls that resolve or record a
 * path. Start and duration are the stored times, and the finish is worked out from them.
 */
#include "document/MediaReference.h"

#include "core/NetworkUtilities.h"
#include "core/ParsedURL.h"
#include "document/DocumentEnvironment.h"
#include "settings/AppPreferences.h"
#include "settings/TypedDictionary.h"
#include "settings/VideoAspectRatio.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>

// The type stays empty, which isType matches with none of the four kinds, so getName offers the
// prompt to select a source until a type is set.
MediaReference::MediaReference(const OptionalItem& documentFile)
    : aspectRatio(&DocumentEnvironment::preferences().mediaAspectRatio()), mDocumentFile(documentFile)
{
}

// The type is tested as well as the description, so a description left over after a change of type
// is not resolved.
MediaReference::OptionalItem MediaReference::getFile()
{
    if (!isType(TypeFile) || !mediaFileDescription)
        return std::nullopt;
    return mediaFileDescription->getFile(mDocumentFile);
}

// Gives a readable placeholder without a description, unlike the path and save text below, which
// come back empty.
QString MediaReference::getFileDisplayName() const
{
    return mediaFileDescription ? mediaFileDescription->getDisplayName() : QStringLiteral("Unknown file");
}

QString MediaReference::getFileDisplayPath() const
{
    return mediaFileDescription ? mediaFileDescription->getDisplayPath() : QString();
}

QString MediaReference::getFullSaveInfo()
{
    return mediaFileDescription ? mediaFileDescription->toString(mDocumentFile) : QString();
}

QString MediaReference::getFileRefusal() const
{
    return mediaFileDescription ? mediaFileDescription->lastRefusal() : QString();
}

QString MediaReference::getName() const
{
    if (isType(TypeFile))
        return getFileDisplayName();
    if (isType(TypeURL)) {
        if (url.isEmpty())
            return QStringLiteral("Unknown URL");
        // A valid address is shown by its path alone. The rest of this branch deals with text that
        // the parser rejects.
        const ParsedURL parsed(url);
        if (parsed.isValid())
            return parsed.path();
        // An address the parser does not take (a blank in it) still loses what may be secret.
        QString shown = url;
        if (shown.contains(QLatin1String("://"))) {
            // Everything from the first "?" or "#" onwards is dropped. Text without "://" skips
            // this cut but still passes through withoutUrlSecrets.
            const qsizetype cut = shown.indexOf(QRegularExpression(QStringLiteral("[?#]")));
            if (cut >= 0)
                shown.truncate(cut);
        }
        return NetworkUtilities::withoutUrlSecrets(shown);
    }
    if (isType(TypeOffline)) {
        // A title given by the user wins over the method's name; an unrecognised method is shown
        // as "None".
        if (!title.isEmpty())
            return title;
        if (method.compare(MethodClock, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Time of Day");
        if (method.compare(MethodStopwatch, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Stopwatch");
        return QStringLiteral("None");
    }
    return QStringLiteral("Select Media Source...");
}

// For example, a time-of-day source gives "offline-clock" and an undefined one just "undefined-".
// The title, description and times are left out, so two stopwatches with different times share a
// key.
QString MediaReference::hashKey() const
{
    QString key = type + u'-';
    if (isType(TypeFile))
        key += getFileDisplayPath();
    else if (isType(TypeURL))
        key += url;
    else if (isType(TypeOffline))
        key += method;
    return key;
}

// Writes the fields common to all types first, then those of the present type. The keys must match
// the ones fromDict reads.
TypedDictionary MediaReference::toDict()
{
    TypedDictionary dictionary;
    dictionary.setString(QStringLiteral("type"), type);
    dictionary.setBoolean(QStringLiteral("embedded"), useEmbeddedTimecode);
    dictionary.setString(QStringLiteral("description"), description);
    dictionary.setDouble(QStringLiteral("start"), start);
    dictionary.setDouble(QStringLiteral("duration"), duration);
    dictionary.setDouble(QStringLiteral("ratio"), aspectRatio != nullptr ? aspectRatio->ratio() : 0.0);
    if (isType(TypeFile)) {
        // Creates a blank description if there is none, because the next call needs an object to
        // work on.
        if (!mediaFileDescription)
            mediaFileDescription.emplace();
        // The description adds its entries to this same dictionary, so its key names share one
        // space with the common ones above.
        mediaFileDescription->toExistingDict(dictionary, mDocumentFile);
    } else if (isType(TypeURL)) {
        dictionary.setString(QStringLiteral("url"), url);
    } else if (isType(TypeOffline)) {
        dictionary.setString(QStringLiteral("method"), method);
        dictionary.setString(QStringLiteral("title"), title);
    }
    return dictionary;
}

// Reads the common fields, then those of the type. A standard exception on the way discards the
// half-filled reference and returns a fresh undefined one, so callers need not handle it.
MediaReference MediaReference::fromDict(const TypedDictionary& dictionary, const OptionalItem& documentFile)
{
    try {
        MediaReference reference(documentFile);
        reference.type = dictionary.getString(QStringLiteral("type"), TypeUndefined);
        reference.useEmbeddedTimecode = dictionary.getBoolean(QStringLiteral("embedded"), false);
        reference.description = dictionary.getString(QStringLiteral("description"), QString());
        reference.start = dictionary.getDouble(QStringLiteral("start"), 0);
        reference.duration = dictionary.getDouble(QStringLiteral("duration"), 0);
        reference.aspectRatio =
            &VideoAspectRatio::fromDouble(dictionary.getDouble(QStringLiteral("ratio"), 0));
        if (reference.isType(TypeFile)) {
            // The description picks its own entries out of the same dictionary, where
            // toExistingDict put them.
            reference.mediaFileDescription.emplace(dictionary);
        } else if (reference.isType(TypeURL)) {
            reference.url = dictionary.getString(QStringLiteral("url"), QString());
        } else if (reference.isType(TypeOffline)) {
            reference.method = dictionary.getString(QStringLiteral("method"), MethodNone);
            reference.title = dictionary.getString(QStringLiteral("title"), QStringLiteral("untitled"));
        } else {
            // Replaces an unknown type word with the standard one, so that it is not carried on
            // into later saves.
            reference.type = TypeUndefined;
        }
        return reference;
    } catch (const std::exception&) {
        return newUndefinedReference(documentFile);
    }
}

// Compares just what identifies the source for its type; a changed description, title or aspect
// ratio does not ask for a reload. Nothing proposed means nothing to load, and this is tested
// first, so two null pointers give false.
bool MediaReference::needsReload(const MediaReference* current, const MediaReference* proposed)
{
    if (proposed == nullptr)
        return false;
    if (current == nullptr)
        return true;
    if (current->type.compare(proposed->type, Qt::CaseInsensitive) != 0)
        return true;
    if (current->isType(TypeFile)) {
        // With a description missing, the two differ only if the other one has it. Past this point
        // both can be dereferenced.
        if (!current->mediaFileDescription || !proposed->mediaFileDescription)
            return current->mediaFileDescription.has_value() != proposed->mediaFileDescription.has_value();
        return current->mediaFileDescription->isDifferent(*proposed->mediaFileDescription);
    }
    if (current->isType(TypeURL))
        return current->url.compare(proposed->url, Qt::CaseInsensitive) != 0;
    if (current->isType(TypeOffline)) {
        if (current->method.compare(proposed->method, Qt::CaseInsensitive) != 0)
            return true;
        // Times matter for a stopwatch alone: a duration changed from 60 to 90 reloads it, while
        // the same change on a clock does not.
        if (current->method.compare(MethodStopwatch, Qt::CaseInsensitive) != 0)
            return false;
        if (current->start != proposed->start)
            return true;
        return current->duration != proposed->duration;
    }
    // Two references of the same type that is none of the three above, such as undefined, have
    // nothing to load again.
    return false;
}

// No file means no "file" reference: the result is then undefined, which keeps the rule that a
// "file" reference has a description.
MediaReference MediaReference::newFileReference(const OptionalItem& file, const OptionalItem& documentFile)
{
    if (!file)
        return newUndefinedReference(documentFile);
    MediaReference reference(documentFile);
    reference.type = TypeFile;
    reference.mediaFileDescription.emplace(file, documentFile);
    return reference;
}

// The method text is taken as given, and title and times keep their defaults for the caller to
// fill in.
MediaReference MediaReference::newOfflineReference(const QString& method, const OptionalItem& documentFile)
{
    MediaReference reference(documentFile);
    reference.type = TypeOffline;
    reference.method = method;
    return reference;
}

MediaReference MediaReference::newUndefinedReference(const OptionalItem& documentFile)
{
    MediaReference reference(documentFile);
    reference.type = TypeUndefined;
    return reference;
}

MediaReference MediaReference::newURLReference(const QString& url, const OptionalItem& documentFile)
{
    MediaReference reference(documentFile);
    reference.type = TypeURL;
    reference.url = url;
    return reference;
}

// Judges by location and extension, not by content, so true does not promise that the file can be
// played.
bool MediaReference::validMediaFile(const FileUtilities::Item& file)
{
    // A file of /proc or /sys looks regular but is the kernel's: never media.
    if (FileUtilities::isOnPseudoFileSystem(FileUtilities::nativePath(file)))
        return false;
    const QString extension = file.suffix();
    for (const char* own : {"verbexa3", "vdc", "verdoc"}) {
        if (extension.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

// Depends on the present start, so set the start first. With a start of 10, a finish of 4 is held
// at a duration of 0, and finish() then returns 10.
void MediaReference::setFinish(double value)
{
    duration = std::max(0.0, value - start);
}
