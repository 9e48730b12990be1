#include "document/SavedFileDescription.h"

#include "core/Logger.h"
#include "core/NotImplementedError.h"
#include "settings/TypedDictionary.h"

#include <QDir>

#include <algorithm>

namespace {

const QString kLinux = QStringLiteral("linux");
const QString kMac = QStringLiteral("mac");
const QString kWindows = QStringLiteral("win");

QString encodeField(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// Base64 decoding skips characters outside the alphabet, so the line breaks of the oldest
// documents' wrapped fields vanish on the way.
QString decodeField(const QString& field)
{
    return QString::fromUtf8(QByteArray::fromBase64(field.toLatin1()));
}

QString anchorPath(const FileUtilities::OptionalItem& anchor)
{
    return anchor ? FileUtilities::nativePath(*anchor) : QString();
}

// The last name of a path whose delimiter is unknown: any of the three delimiters ends a name.
QString lastElementOfAnyPath(const QString& path)
{
    const qsizetype cut = std::max({path.lastIndexOf(u':'), path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')});
    return path.mid(cut + 1);
}

} // namespace

SavedFileDescription::SavedFileDescription() : platform(currentPlatform()) {}

SavedFileDescription::SavedFileDescription(const OptionalItem& file, const OptionalItem& anchor)
    : platform(currentPlatform())
{
    if (!file)
        return;
    nativePath = FileUtilities::nativePath(*file);
    // No alias survives on this system; the absolute path is the save information.
    encodedAlias = QString::fromLatin1(nativePath.toUtf8().toBase64());
    if (anchor) {
        relativePath = FileUtilities::relativePath(*anchor, *file, version2PlatformDelimiter(platform));
        mSavedAnchorPath = anchorPath(anchor);
    }
}

SavedFileDescription::SavedFileDescription(const QString& text) : platform(currentPlatform())
{
    if (text.isEmpty())
        return;
    const QStringList fields = text.split(u'\t');
    const QString tag = decodeField(fields.at(0)).trimmed();
    if (!tag.isEmpty())
        platform = tag;
    if (fields.size() > 1)
        nativePath = decodeField(fields.at(1));
    if (fields.size() > 2)
        encodedAlias = fields.at(2);
    if (fields.size() > 3)
        relativePath = decodeField(fields.at(3));
}

SavedFileDescription::SavedFileDescription(const TypedDictionary& dictionary)
    : platform(dictionary.getString(QStringLiteral("platform"), currentPlatform())),
      nativePath(dictionary.getString(QStringLiteral("path"), QString())),
      encodedAlias(dictionary.getString(QStringLiteral("saveinfo"), QString())),
      relativePath(dictionary.getString(QStringLiteral("relativePath"), QString()))
{
    if (platform.trimmed().isEmpty())
        platform = currentPlatform();
}

QString SavedFileDescription::currentPlatform()
{
    return kLinux;
}

QString SavedFileDescription::platformDelimiter(const QString& tag)
{
    if (tag.compare(kMac, Qt::CaseInsensitive) == 0)
        return QStringLiteral(":");
    if (tag.compare(kWindows, Qt::CaseInsensitive) == 0)
        return QStringLiteral("\\");
    if (tag.compare(kLinux, Qt::CaseInsensitive) == 0)
        return QStringLiteral("/");
    return QString();
}

QString SavedFileDescription::version2PlatformDelimiter(const QString& tag)
{
    const QString delimiter = platformDelimiter(tag);
    if (delimiter.isEmpty())
        throw NotImplementedError(QString());
    return delimiter;
}

bool SavedFileDescription::isOwnPlatform() const
{
    return platform.compare(currentPlatform(), Qt::CaseInsensitive) == 0;
}

QString SavedFileDescription::getDisplayName() const
{
    if (nativePath.isEmpty())
        return QStringLiteral("Unknown file");
    const QString delimiter = platformDelimiter(platform);
    if (delimiter.isEmpty())
        return lastElementOfAnyPath(nativePath);
    return nativePath.mid(nativePath.lastIndexOf(delimiter) + 1);
}

QString SavedFileDescription::getDisplayPath() const
{
    return convertedNativePath();
}

QString SavedFileDescription::convertedNativePath() const
{
    if (platform.compare(kMac, Qt::CaseInsensitive) == 0 && !nativePath.isEmpty())
        return FileUtilities::absolutePathToNativePath(nativePath);
    return nativePath;
}

SavedFileDescription::OptionalItem SavedFileDescription::usable(const OptionalItem& item) const
{
    if (!item)
        return std::nullopt;
    const QString path = FileUtilities::nativePath(*item);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    // A document from elsewhere may name a pipe, a device or a file of /proc or /sys: opening it
    // would block or read something that is no media, so only regular files of real file systems
    // are taken.
    const QString problem = FileUtilities::ordinaryFileProblem(path);
    if (!problem.isEmpty()) {
        mLastRefusal = QStringLiteral("The media path ") + path + QStringLiteral(" is not used: ") + problem +
                       QLatin1Char('.');
        Logger::warning(QStringLiteral("media"), mLastRefusal);
        return std::nullopt;
    }
    return Item(path);
}

SavedFileDescription::OptionalItem SavedFileDescription::getFileViaAlias() const
{
    if (!isOwnPlatform() || encodedAlias.isEmpty())
        return std::nullopt;
    const QString path = QString::fromUtf8(QByteArray::fromBase64(encodedAlias.toLatin1()));
    if (!path.startsWith(u'/') || path.contains(QChar(0)))
        return std::nullopt;
    return usable(Item(path));
}

SavedFileDescription::OptionalItem SavedFileDescription::getFileViaNativePath() const
{
    if (!isOwnPlatform())
        return std::nullopt;
    const QString path = convertedNativePath();
    if (!path.startsWith(u'/') || path.contains(QChar(0)))
        return std::nullopt;
    return usable(Item(path));
}

SavedFileDescription::OptionalItem
SavedFileDescription::getFileViaRelativePath(const OptionalItem& anchor) const
{
    if (!anchor || relativePath.isEmpty() || relativePath.contains(QChar(0)))
        return std::nullopt;
    const QString delimiter = platformDelimiter(platform);
    if (delimiter.isEmpty())
        return std::nullopt;
    return usable(FileUtilities::relativeFolderItem(*anchor, relativePath, delimiter));
}

SavedFileDescription::OptionalItem SavedFileDescription::getFile(const OptionalItem& anchor)
{
    if (mMissingFile)
        return std::nullopt;
    if (mSavedFile && mSavedAnchorPath == anchorPath(anchor))
        return mSavedFile;
    mLastRefusal.clear();
    OptionalItem found = getFileViaAlias();
    if (!found)
        found = getFileViaNativePath();
    if (!found)
        found = getFileViaRelativePath(anchor);
    mMissingFile = !found;
    mSavedFile = found;
    return found;
}

bool SavedFileDescription::isDifferent(const SavedFileDescription& other) const
{
    return nativePath != other.nativePath;
}

void SavedFileDescription::updateDescription(const OptionalItem& anchor)
{
    const OptionalItem found = getFile(anchor);
    if (!found || !found->exists())
        return;
    const SavedFileDescription fresh(found, anchor);
    nativePath = fresh.nativePath;
    platform = fresh.platform;
    relativePath = fresh.relativePath;
    encodedAlias = fresh.encodedAlias;
    mSavedAnchorPath = anchorPath(anchor);
}

void SavedFileDescription::toExistingDict(TypedDictionary& dictionary, const OptionalItem& anchor)
{
    updateDescription(anchor);
    dictionary.setString(QStringLiteral("platform"), platform);
    dictionary.setString(QStringLiteral("saveinfo"), encodedAlias);
    dictionary.setString(QStringLiteral("path"), nativePath);
    dictionary.setString(QStringLiteral("relativePath"), relativePath);
}

QString SavedFileDescription::toString(const OptionalItem& anchor)
{
    updateDescription(anchor);
    // The save information is written as held; a field separator inside it would shift the
    // fields after it, so those characters never reach the text.
    QString alias = encodedAlias;
    alias.remove(u'\t').remove(u'\r').remove(u'\n');
    QStringList fields{encodeField(platform), encodeField(nativePath), alias};
    if (!relativePath.isEmpty())
        fields.append(encodeField(relativePath));
    return fields.join(u'\t');
}
