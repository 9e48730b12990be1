/*
 * Reads and writes whole files, takes paths apart and compares them, and makes records from which
 * a file can be found again later. Items pass through nativePath first, which makes their paths
 * absolute and tidy; the private helpers then cut and join plain strings and rely on that form.
 * relativePath and relativeFolderItem are counterparts, and the full-save-info functions build on
 * both, with a search over the mounted volumes as the last resort. Relative input depends on the
 * process's current folder.
 */
#include "core/FileUtilities.h"

#include "core/CoreAlert.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/SafeFileSwapper.h"
#include "core/TextUtilities.h"
#include "system/DesktopServices.h"
#include "system/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace FileUtilities {

namespace {

// The tag written into full-save-info records: POSIX paths, "/" between names.
const QString kPlatformTag = QStringLiteral("linux");

// Works on the text alone: ".", ".." and doubled slashes go, but links are not resolved. With
// /home/a as the current folder, "b/../c" becomes /home/a/c. The result has no trailing slash
// except for the root itself, which parentPath and nameOf depend on.
QString cleanPath(const QString& path)
{
    if (path.isEmpty())
        return QDir::cleanPath(QDir::currentPath());
    return QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
}

bool isRoot(const QString& path)
{
    return path == u"/";
}

// The root has no parent, and that empty result is what ends every loop here that climbs a path.
std::optional<QString> parentPath(const QString& path)
{
    if (isRoot(path))
        return std::nullopt;
    const qsizetype slash = path.lastIndexOf(u'/');
    // For "/home" the only slash is at index 0, and cutting there would leave an empty text
    // instead of the root.
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString nameOf(const QString& path)
{
    if (isRoot(path))
        return QString();
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The child of a folder by one name. A Linux name cannot hold "/", so a "/"
// that arrives inside a name (a colon path writes ":" that way) becomes ":".
QString childPath(const QString& folder, QString name)
{
    name.replace(u'/', u':');
    if (name.isEmpty())
        return folder;
    // The root already ends in a slash; adding another would give "//name", which no longer equals
    // the tidy path in a text comparison.
    if (isRoot(folder))
        return folder + name;
    return folder + u'/' + name;
}

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// A path that does not exist counts as a file, so its parent is returned.
QString folderOf(const QString& path)
{
    if (isFolder(path))
        return path;
    return parentPath(path).value_or(path);
}

QString effectiveDelimiter(const QString& delimiter)
{
    const QString d = delimiter.isEmpty() ? QStringLiteral(":") : delimiter;
    encodePathName(QString(), d); // refuses an unknown delimiter before any work
    return d;
}

// What a full-save-info record may resolve to: an existing regular file
// (through links), never a folder, device, pipe or socket that a document from
// elsewhere could name.
bool isUsableItem(const QString& path)
{
    // A QString can hold a null character, but system calls end a path there, so the file checked
    // would not be the one the text names.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    return ordinaryFileProblem(path).isEmpty();
}

OptionalItem usableOrNone(const OptionalItem& item)
{
    if (item && isUsableItem(nativePath(*item)))
        return item;
    return std::nullopt;
}

bool isPseudoFileSystem(const QStorageInfo& volume)
{
    static const QStringList pseudoRoots = {QStringLiteral("/proc"), QStringLiteral("/sys"),
                                            QStringLiteral("/dev"), QStringLiteral("/run")};
    const QString root = volume.rootPath();
    for (const QString& pseudo : pseudoRoots) {
        // The added slash keeps the match to whole names: /dev/shm matches /dev, while
        // /development does not.
        if (root == pseudo || root.startsWith(pseudo + u'/'))
            return true;
    }
    return false;
}

} // namespace

// Reading and writing -----------------------------------------------------------

QByteArray readFileBytes(const QString& path, qint64 maxBytes)
{
    QByteArray bytes;
    const int error = FileSystem::readRegularFile(path, maxBytes, PosixFile::Links::Follow, bytes);
    if (error == FileSystem::TooLarge)
        throw IOException(
            QStringLiteral("Could not read %1: it is larger than %2 bytes").arg(path).arg(maxBytes), error);
    if (error)
        throw IOException(QStringLiteral("Could not open %1: %2").arg(path, FileSystem::errorText(error)),
                          error);
    return bytes;
}

QString ordinaryFileProblem(const QString& path)
{
    const int error = FileSystem::checkOrdinaryFile(path);
    return error == 0 ? QString() : FileSystem::errorText(error);
}

bool isOnPseudoFileSystem(const QString& path)
{
    return !FileSystem::pseudoFileSystemName(path).isEmpty();
}

QString openTextFile(const Item& item, QStringConverter::Encoding encoding, qint64 maxBytes)
{
    const QByteArray bytes = readFileBytes(nativePath(item), maxBytes);
    // A byte-order mark is kept as a character, like every other byte.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString readAllText(const QString& path, QStringConverter::Encoding encoding)
{
    return openTextFile(Item(path), encoding);
}

void saveAsText(const QString& text, const Item& item, QStringConverter::Encoding encoding)
{
    // No byte-order mark is added. A mark that openTextFile kept as the first character is encoded
    // again with the text, so reading and saving in the same encoding preserves it.
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    SafeFileSwapper swapper(nativePath(item));
    swapper.write(bytes);
    swapper.swap();
}

// Naming ------------------------------------------------------------------------

QString nativePath(const Item& item)
{
    return cleanPath(item.filePath());
}

// Drops only what follows the last dot: "archive.tar.gz" gives "archive.tar" and "README" stays
// whole. A name whose only dot comes first, such as ".profile", gives an empty text.
QString baseName(const Item& item)
{
    QStringList parts = nameOf(nativePath(item)).split(u'.');
    if (parts.size() == 1)
        return parts.first();
    parts.removeLast();
    return parts.join(u'.');
}

Item changeExtension(const Item& item, const QString& extension)
{
    const QString path = nativePath(item);
    // Only the name is passed on, so a dot in a folder's name is never taken for the start of an
    // extension.
    const QString name = TextUtilities::changeExtension(nameOf(path), extension);
    return Item(childPath(parentPath(path).value_or(path), name));
}

// Comparing ---------------------------------------------------------------------

bool equals(const Item& item, const OptionalItem& other)
{
    if (!other)
        return false;
    return nativePath(item) == nativePath(*other);
}

// Two missing items count as the same here, whereas equals answers false for a missing one. Both
// compare path text, case included, so a link and its target differ.
bool sameFile(const OptionalItem& a, const OptionalItem& b)
{
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    return nativePath(*a) == nativePath(*b);
}

OptionalItem parentOf(const Item& item)
{
    const std::optional<QString> parent = parentPath(nativePath(item));
    if (!parent)
        return std::nullopt;
    return Item(*parent);
}

// Climbs until no parent is left, which ends at "/" whichever mounted volume holds the item.
Item getVolume(const Item& item)
{
    QString path = nativePath(item);
    while (const std::optional<QString> parent = parentPath(path))
        path = *parent;
    return Item(path);
}

// An existing folder counts as its own ancestor, because the climb starts at the folder itself;
// for a file, or a path that does not exist, it starts at the parent. relativePath has to allow
// for this.
bool hasAncestor(const Item& item, const OptionalItem& ancestor)
{
    if (!ancestor)
        return false;
    const QString wanted = nativePath(*ancestor);
    const QString path = nativePath(item);
    std::optional<QString> current = isFolder(path) ? std::optional<QString>(path) : parentPath(path);
    while (current) {
        if (*current == wanted)
            return true;
        current = parentPath(*current);
    }
    return false;
}

// The user's folders ------------------------------------------------------------

QString userDesktopFolder()
{
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DownloadLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // The standard location may name a folder that was never created, so its existence is
        // tested before it is used.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

// Revealing ---------------------------------------------------------------------

void reveal(const Item& item)
{
    const QString path = nativePath(item);
    // Both lambdas hold their own copy of the path, because the callback that receives them may
    // run after this function has returned.
    const auto failed = [path] {
        Logger::error(QStringLiteral("file"), QStringLiteral("Failed to reveal ") + path);
    };
    // Where no program shows files, the user would otherwise see nothing at all: the path is
    // shown instead, where it can be selected and copied.
    const auto noProgram = [path] {
        CoreAlert::show({QStringLiteral("Could Not Show the File"),
                         QStringLiteral("No program could show the file or open its folder."),
                         QStringLiteral("The file is:\n") + QDir::toNativeSeparators(path),
                         CoreAlert::Icon::Caution});
    };
    if (!QFileInfo::exists(path)) {
        failed();
        return;
    }
    // The flag moves the report out of the handler, so the modal alert does not run while an
    // exception is still being handled.
    bool thrown = false;
    try {
        DesktopServices::reveal(path, [failed, noProgram](bool revealed) {
            if (!revealed) {
                failed();
                noProgram();
            }
        });
    } catch (...) {
        // Revealing is a convenience; whatever goes wrong is logged and told, never raised.
        thrown = true;
    }
    if (thrown) {
        failed();
        noProgram();
    }
}

// Paths -------------------------------------------------------------------------

QString encodePathName(const QString& name, const QString& delimiter)
{
    // Takes a single name, not a whole path, and replaces the character that would read as a
    // separator. With ":" the name "a:b" becomes "a/b", which childPath turns back into "a:b".
    if (delimiter == u":") {
        QString encoded = name;
        return encoded.replace(u':', u'/');
    }
    if (delimiter == u"/") {
        QString encoded = name;
        return encoded.replace(u'/', u':');
    }
    if (delimiter == u"\\")
        return name;
    throw std::runtime_error("Unknown path delimiter");
}

QString bootVolumeName()
{
    const QString label = QStorageInfo::root().name();
    return label.isEmpty() ? QStringLiteral("Root") : label;
}

// With a boot volume called Root, "Root:Users:a" becomes /Users/a, while "Disk:x" becomes
// /Volumes/Disk/x. A slash inside a component is turned into ":" first, so that it cannot add a
// folder level.
QString absolutePathToNativePath(const QString& path)
{
    QStringList components = path.split(u':');
    for (QString& component : components)
        component = encodePathName(component, QStringLiteral("/"));
    const QString volume = components.first();
    if (QString::compare(volume, bootVolumeName(), Qt::CaseInsensitive) == 0) {
        components.removeFirst();
        return u'/' + components.join(u'/');
    }
    return QStringLiteral("/Volumes/") + components.join(u'/');
}

// Climbs from the anchor's folder, adding one ".." per level, until the target lies below. From
// /a/b/x.txt to /a/c/y.txt, /a/b fails and adds "..", then /a matches and c and y.txt follow:
// "../c/y.txt" with "/" as the delimiter.
QString relativePath(const Item& anchor, const Item& target, const QString& delimiter)
{
    const QString d = effectiveDelimiter(delimiter);
    const QString targetPath = nativePath(target);
    std::optional<QString> current = folderOf(nativePath(anchor));
    QStringList components;
    while (current) {
        // This test must come before hasAncestor, which is also true for the folder itself: the
        // name loop below would then start above its stopping point and run on to the root.
        if (targetPath == *current) {
            // The target is a folder on the anchor's way up: the ".." steps alone lead there.
            return components.isEmpty() ? QStringLiteral(".") : components.join(d);
        }
        if (hasAncestor(target, Item(*current))) {
            QStringList names{nameOf(targetPath)};
            std::optional<QString> parent = parentPath(targetPath);
            while (parent && *parent != *current) {
                names.prepend(nameOf(*parent));
                parent = parentPath(*parent);
            }
            components += names;
            // Names are encoded one by one before joining; afterwards a ":" within a name could
            // not be told from a separator.
            for (QString& component : components)
                component = encodePathName(component, d);
            return components.join(d);
        }
        current = parentPath(*current);
        components.append(QStringLiteral(".."));
    }
    return QString();
}

// Walks a path made by relativePath: from /a/b/x.txt, "..:c:y.txt" goes through /a/b, /a and /a/c
// to /a/c/y.txt. Empty components change nothing, a ".." above the root gives no item, and the
// result is not checked for existence.
OptionalItem relativeFolderItem(const Item& anchor, const QString& path, const QString& delimiter)
{
    const QString d = effectiveDelimiter(delimiter);
    QString current = folderOf(nativePath(anchor));
    for (const QString& component : path.split(d)) {
        if (component == u"..") {
            const std::optional<QString> parent = parentPath(current);
            if (!parent)
                return std::nullopt;
            current = *parent;
        } else if (component != u".") {
            current = childPath(current, component);
        }
    }
    return Item(current);
}

// Full-save-info records --------------------------------------------------------

QString getFullSaveInfo(const Item& item, const OptionalItem& anchor)
{
    const QByteArray path = nativePath(item).toUtf8();
    // No opaque file reference survives on this system; the absolute path
    // stands in for it and resolves when it still names the file.
    QList<QByteArray> fields{kPlatformTag.toUtf8(), path, path};
    if (anchor && sameFile(getVolume(item), getVolume(*anchor)))
        fields.append(relativePath(*anchor, item, QStringLiteral("/")).toUtf8());
    // Base64 text contains no tab, so the tab separates fields safely whatever characters the
    // paths hold.
    QStringList encoded;
    for (const QByteArray& field : fields)
        encoded.append(QString::fromLatin1(field.toBase64()));
    return encoded.join(u'\t');
}

// Decoding skips invalid characters instead of failing, so a damaged record still yields fields.
// The caller has to check their number and what they name.
QList<QByteArray> extractFullSaveInfoFields(const QString& record)
{
    QList<QByteArray> fields;
    for (const QString& field : record.split(u'\t'))
        fields.append(QByteArray::fromBase64(field.toLatin1()));
    return fields;
}

// Tries the saved absolute path, then the path relative to the anchor, then the native path under
// each mounted volume, and returns the first that names a usable file. Without an anchor, the
// current folder serves as the base.
OptionalItem retrieveFileFromFullSaveInfo(const QString& record, const OptionalItem& anchor)
{
    const QList<QByteArray> fields = extractFullSaveInfoFields(record);
    if (fields.size() < 3)
        return std::nullopt;
    const Item base = anchor ? *anchor : Item(QDir::currentPath());
    const QString platform = QString::fromUtf8(fields.at(0)).toLower();
    const bool ownRecord = platform == kPlatformTag;
    const bool macRecord = platform == u"mac";
    const QString nativeField = QString::fromUtf8(fields.at(1));

    if (ownRecord || macRecord) {
        const QString saved = QString::fromUtf8(fields.at(2));
        // The leading slash is required because cleanPath would resolve any other content of this
        // field against the current folder.
        if (saved.startsWith(u'/') && isUsableItem(cleanPath(saved)))
            return Item(cleanPath(saved));
    }
    // The fourth field is optional: getFullSaveInfo writes it only when it is given an anchor.
    if (fields.size() >= 4) {
        const QString relative = QString::fromUtf8(fields.at(3));
        const OptionalItem found = usableOrNone(
            relativeFolderItem(base, relative, ownRecord ? QStringLiteral("/") : QStringLiteral(":")));
        if (found)
            return found;
    }
    // The native path of this program's and of "mac" records is a POSIX path:
    // it is split at "/", whatever the record's other paths use.
    QString delimiter = QStringLiteral("\\");
    if (ownRecord || (macRecord && nativeField.startsWith(u'/')))
        delimiter = QStringLiteral("/");
    else if (macRecord)
        delimiter = QStringLiteral(":");
    return usableOrNone(findPathOnVolumes(nativeField, delimiter));
}

OptionalItem findPathOnVolumes(const QString& path, const QString& delimiter)
{
    const QString d = effectiveDelimiter(delimiter);
    QStringList components = path.split(d);
    if (components.size() < 2)
        return std::nullopt;
    // The first component is the volume or drive, or the empty text before a leading slash.
    // "C:\docs\a.txt" is therefore looked up as docs/a.txt under each volume in turn.
    components.removeFirst();
    for (const QString& volume : mountedVolumes()) {
        QString current = cleanPath(volume);
        int steps = 0;
        bool found = true;
        for (const QString& component : components) {
            if (component.isEmpty() || component == u".")
                continue;
            // ".." is no name: a stored path must not climb out of the volume.
            if (component == u"..") {
                found = false;
                break;
            }
            current = childPath(current, component);
            if (!QFileInfo::exists(current)) {
                found = false;
                break;
            }
            ++steps;
        }
        // At least one name must have matched; otherwise a path such as "/" would return the
        // volume's own root as the file found.
        if (found && steps > 0)
            return Item(current);
    }
    return std::nullopt;
}

ProcessHook<std::function<QStringList()>>& mountedVolumesHook()
{
    static ProcessHook<std::function<QStringList()>> hook;
    return hook;
}

QStringList mountedVolumes()
{
    // An installed function replaces the whole list, including the root folder added below.
    if (const std::function<QStringList()> volumes = mountedVolumesHook().get())
        return volumes();
    // The root folder always holds files, even where it is no mount point of its own (in a
    // container or a changed root the mount table may not list it).
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || isPseudoFileSystem(volume))
            continue;
        // Skips a root already listed, such as "/" itself, which would only make findPathOnVolumes
        // repeat a search.
        if (!roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    return roots;
}

} // namespace FileUtilities
