#pragma once

#include "core/FileUtilities.h"

#include <QString>

class TypedDictionary;

// Where a media file lies, recorded so that the file is found again after the media file, the
// document or both have moved, also when the document was written on another computer.
//
// The file is recorded three ways: the save information (on this system simply the file's
// absolute path; on other systems an alias that only they can resolve), the absolute path, and
// the path from the document's folder. The document's file is the anchor of the relative path.
//
// Platform tags: what this program writes is "linux", with a POSIX absolute path and "/" between
// the names of the relative path. Descriptions tagged "mac" (colon-form absolute path, ":") or
// "win" (Windows path, "\") come from documents written on those systems: only their relative
// path can lead to a file here. Any other tag cannot be resolved at all; it never raises.
//
// Only an existing regular file is ever returned: a folder, device, pipe or socket that a
// document names is refused (and the refusal logged), since the media engine would block or fail
// on it.
//
// Paths compare exactly: file names on this system are case-sensitive. Tags compare without
// regard to letter case.
class SavedFileDescription
{
public:
    using Item = FileUtilities::Item;
    using OptionalItem = FileUtilities::OptionalItem;

    // A description of nothing: this platform, every field empty.
    SavedFileDescription();
    // From a file and its anchor (the document's file, or none for an unsaved document).
    SavedFileDescription(const OptionalItem& file, const OptionalItem& anchor);
    // From the text form: TAB-separated fields, Base64 platform, Base64 path, save information
    // as stored, Base64 relative path (only when there is one). Never fails.
    explicit SavedFileDescription(const QString& text);
    // From the dictionary form ("platform", "saveinfo", "path", "relativePath"). Never fails.
    explicit SavedFileDescription(const TypedDictionary& dictionary);

    // The tag written by this program.
    static QString currentPlatform();
    // ":" for "mac", "\" for "win", "/" for "linux" (letter case ignored). Throws
    // NotImplementedError for any other tag; see platformDelimiter for the form that does not.
    static QString version2PlatformDelimiter(const QString& platform);
    // The same, with an empty text for a tag this program does not know.
    static QString platformDelimiter(const QString& platform);

    // The file name for display: "Unknown file" without a path.
    QString getDisplayName() const;
    // The stored location as a POSIX path where it can be one (convertedNativePath).
    QString getDisplayPath() const;
    QString convertedNativePath() const;

    // The file, found through the save information, the absolute path, then the relative path.
    // The first result is cached for the anchor; once nothing was found, this description stays
    // without a file. None when nothing usable is found.
    OptionalItem getFile(const OptionalItem& anchor);
    OptionalItem getFileViaAlias() const;
    OptionalItem getFileViaNativePath() const;
    OptionalItem getFileViaRelativePath(const OptionalItem& anchor) const;

    // True when the absolute paths differ (exactly); nothing else is compared.
    bool isDifferent(const SavedFileDescription& other) const;

    // Refreshes against the anchor, then writes the four dictionary keys.
    void toExistingDict(TypedDictionary& dictionary, const OptionalItem& anchor);
    // Refreshes against the anchor, then gives the text form.
    QString toString(const OptionalItem& anchor);
    // Finds the file and, when it exists, records it afresh from there and the anchor (this
    // platform's tag, path, save information and relative path). A missing file keeps its fields.
    void updateDescription(const OptionalItem& anchor);

    // Why the last resolution refused an item the description named, or empty.
    QString lastRefusal() const { return mLastRefusal; }

    // The recorded fields.
    QString platform;
    QString nativePath;
    QString encodedAlias;
    QString relativePath;

private:
    OptionalItem usable(const OptionalItem& item) const;
    bool isOwnPlatform() const;

    OptionalItem mSavedFile;
    QString mSavedAnchorPath;
    bool mMissingFile = false;
    mutable QString mLastRefusal;
};
