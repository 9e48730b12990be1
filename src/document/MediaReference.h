#pragma once

#include "core/FileUtilities.h"
#include "document/SavedFileDescription.h"

#include <QString>

#include <optional>

class TypedDictionary;
class VideoAspectRatio;

// What a transcript plays: a media file ("file"), a network URL ("url"), an offline time source
// ("offline": the time of day, a stopwatch, or no time base) or nothing yet ("undefined"), with
// the settings that belong to the source. A value record: the factories and fromDict make it,
// callers fill its public fields. Types, methods and extensions compare without regard to case.
class MediaReference
{
public:
    using OptionalItem = FileUtilities::OptionalItem;

    static inline const QString TypeFile = QStringLiteral("file");
    static inline const QString TypeURL = QStringLiteral("url");
    static inline const QString TypeOffline = QStringLiteral("offline");
    static inline const QString TypeUndefined = QStringLiteral("undefined");
    static inline const QString MethodNone = QStringLiteral("none");
    static inline const QString MethodClock = QStringLiteral("clock");
    static inline const QString MethodStopwatch = QStringLiteral("stopwatch");

    // Keeps the document's file; the aspect ratio comes from the preferences. No type yet: use
    // the factories.
    explicit MediaReference(const OptionalItem& documentFile);

    // The media file, for a "file" reference whose file is found; none otherwise.
    OptionalItem getFile();
    // For "file" references: the description's display name, display path and text form.
    QString getFileDisplayName() const;
    QString getFileDisplayPath() const;
    QString getFullSaveInfo();
    // Why the last getFile() refused what the document names (a folder, pipe or device), or
    // empty; a caller that reports a missing media file can show it.
    QString getFileRefusal() const;
    // The name shown for the source. A URL is named by its path alone: its user information, query
    // and fragment may hold a password or a token, which nothing on screen shows.
    QString getName() const;
    // The type, "-", then the path, URL or method that identifies the source.
    QString hashKey() const;
    // The dictionary form (the description refreshed against the document's file first).
    TypedDictionary toDict();

    // Reads the dictionary form; anything unusable gives an undefined reference.
    static MediaReference fromDict(const TypedDictionary& dictionary, const OptionalItem& documentFile);
    // Whether a player showing current must load proposed anew.
    static bool needsReload(const MediaReference* current, const MediaReference* proposed);
    static MediaReference newFileReference(const OptionalItem& file, const OptionalItem& documentFile);
    static MediaReference newOfflineReference(const QString& method, const OptionalItem& documentFile);
    static MediaReference newUndefinedReference(const OptionalItem& documentFile);
    static MediaReference newURLReference(const QString& url, const OptionalItem& documentFile);
    // False for the program's own document files ("verbexa3", "vdc", "verdoc") and for files of
    // pseudo file systems such as /proc.
    static bool validMediaFile(const FileUtilities::Item& file);

    // start + duration; setting it changes the duration (never below 0).
    double finish() const { return start + duration; }
    void setFinish(double value);

    bool isType(const QString& kind) const { return type.compare(kind, Qt::CaseInsensitive) == 0; }
    const OptionalItem& documentFile() const { return mDocumentFile; }

    QString type;
    QString method;
    double start = 0;
    double duration = 0;
    // One entry of the shared list of choices, never null.
    const VideoAspectRatio* aspectRatio = nullptr;
    bool useEmbeddedTimecode = true;
    QString description;
    QString title;
    QString url;
    // Present for every "file" reference.
    std::optional<SavedFileDescription> mediaFileDescription;

private:
    OptionalItem mDocumentFile;
};
