#pragma once

#include "system/ProcessHook.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <functional>
#include <optional>

// Stateless helpers on file references. A file reference is a QFileInfo naming
// a file or folder that may or may not exist; "none" is an empty std::optional.
// Paths are compared after being made absolute and clean (no ".", "..", or
// doubled "/"). On this system file names are case-sensitive, so both `equals`
// and `sameFile` compare exactly: a case-blind comparison would take two
// different files for one.
namespace FileUtilities {

using Item = QFileInfo;
using OptionalItem = std::optional<QFileInfo>;

// Reading and writing whole texts ------------------------------------------

// The largest file the text readers take unless told otherwise.
constexpr qint64 MaxTextFileSize = 256 * 1024 * 1024;

// The whole file read as text in the given encoding. No byte-order mark or
// line-end handling. Throws IOException when the file cannot be opened or read,
// is no regular file of a real file system (see readFileBytes) or holds more
// than maxBytes.
QString openTextFile(const Item& item, QStringConverter::Encoding encoding = QStringConverter::Utf8,
                     qint64 maxBytes = MaxTextFileSize);
QString readAllText(const QString& path, QStringConverter::Encoding encoding = QStringConverter::Utf8);

// The whole content of a file, links followed. Only a regular file is read,
// opened without ever blocking (a FIFO or a device under the name is refused),
// and never one of a pseudo file system such as /proc, whose files look regular
// but never end or are no stored data. Throws IOException ("Could not open
// <path>: <reason>" or "... is too large to be read") otherwise.
QByteArray readFileBytes(const QString& path, qint64 maxBytes);

// Empty when path names (through links) an existing regular file of a real
// file system; else why it cannot be used as a document or media file: "it does
// not exist", "it is not a regular file", "it is a file of the system's own, not
// a file on a disk".
QString ordinaryFileProblem(const QString& path);
// Whether path lies on a pseudo file system (its files are never documents or media).
bool isOnPseudoFileSystem(const QString& path);

// Writes the whole text to item, converted to the encoding (no byte-order
// mark, line ends unchanged), through a temporary sibling that replaces the
// file only once it is completely written. Throws IOException on failure; the
// previous content of the file is then kept.
void saveAsText(const QString& text, const Item& item,
                QStringConverter::Encoding encoding = QStringConverter::Utf8);

// Naming --------------------------------------------------------------------

// The absolute, clean path of item (the form in which paths are compared).
QString nativePath(const Item& item);

// The item's name without its last extension: movie.final.mov gives movie.final.
QString baseName(const Item& item);

// The sibling of item whose name has the other extension (no point). Fails the
// assertion "extension cannot be blank" / "extension cannot contain dots".
Item changeExtension(const Item& item, const QString& extension);

// Comparing -------------------------------------------------------------------

// Same absolute, clean path, compared exactly; false when other is none.
bool equals(const Item& item, const OptionalItem& other);

// Same absolute, clean path, compared exactly; two nones are the same.
bool sameFile(const OptionalItem& a, const OptionalItem& b);

// The parent of item, or none for the root folder.
OptionalItem parentOf(const Item& item);

// The topmost ancestor of item (the root folder "/").
Item getVolume(const Item& item);

// Whether ancestor contains item; a folder is its own ancestor, a file is not.
bool hasAncestor(const Item& item, const OptionalItem& ancestor);

// The user's folders ------------------------------------------------------------

// Where the program puts a file the user asked for without naming a folder (an export, a
// download): the Desktop folder when it exists, else the Downloads folder, else the home
// folder. A fresh home often has neither of the first two.
QString userDesktopFolder();

// Revealing -------------------------------------------------------------------

// Shows item selected in the desktop's file browser, or else opens its folder (DesktopServices,
// which tests replace). Returns at once; a failure is logged when the desktop answers
// ("Failed to reveal <path>", category "file") and never raised. When no program took either
// request, an alert tells the user so and shows the path.
void reveal(const Item& item);

// Paths -------------------------------------------------------------------------

// The name with the delimiter replaced by its counterpart (":" -> "/",
// "/" -> ":", "\" unchanged). Throws std::runtime_error("Unknown path delimiter").
QString encodePathName(const QString& name, const QString& delimiter);

// The POSIX path of a colon-separated absolute path whose first component
// names a volume. The root volume's name maps to "/", any other to "/Volumes/".
QString absolutePathToNativePath(const QString& path);

// The name the root volume is known by in colon-separated paths.
QString bootVolumeName();

// The relative path from anchor to target, joined by the delimiter (":" when
// empty); empty when they share no ancestor.
QString relativePath(const Item& anchor, const Item& target, const QString& delimiter = QString());

// The item a relative path names from anchor; none when ".." passes the top.
OptionalItem relativeFolderItem(const Item& anchor, const QString& path,
                                const QString& delimiter = QString());

// Full-save-info records --------------------------------------------------------

// Tab-joined Base64 fields: platform tag, native path, save information and,
// when anchor is present, the relative path from anchor with ":".
QString getFullSaveInfo(const Item& item, const OptionalItem& anchor);

// The decoded fields; the third holds the save information as bytes.
QList<QByteArray> extractFullSaveInfoFields(const QString& record);

// An existing regular file found from the record, or none.
OptionalItem retrieveFileFromFullSaveInfo(const QString& record, const OptionalItem& anchor);

// The path found again below any mounted volume, or none.
OptionalItem findPathOnVolumes(const QString& path, const QString& delimiter);

// The mounted volumes' root folders in the order they are searched; tests may
// put their own list in place through the hook (empty: the system's).
ProcessHook<std::function<QStringList()>>& mountedVolumesHook();
QStringList mountedVolumes();

} // namespace FileUtilities
