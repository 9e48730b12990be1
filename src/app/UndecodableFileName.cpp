/*
 * Turns a path that names nothing, because a name on disk is not UTF-8, into text the user can
 * read and act on. find() walks the path from the root until a part is missing, then compares the
 * raw names in that folder with the part. A match is rendered by shown() and badBytesOf(), which
 * both step through the bytes with validSequenceAt(), and reason() later builds its message from
 * the stored results.
 */
#include "app/UndecodableFileName.h"

#include "system/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

namespace {

// The length of the UTF-8 sequence that starts at `at`, or 0 when no valid one does.
qsizetype validSequenceAt(const QByteArray& bytes, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const qsizetype length = lead < 0x80             ? 1
                             : (lead & 0xe0) == 0xc0 ? 2
                             : (lead & 0xf0) == 0xe0 ? 3
                             : (lead & 0xf8) == 0xf0 ? 4
                                                     : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    // The sequence alone must be valid: overlong forms, surrogates and continuation bytes that
    // are missing all fail.
    return QByteArrayView(bytes.constData() + at, length).isValidUtf8() ? length : 0;
}

// The cast keeps bytes from 0x80 up from turning negative where char is signed. Only the digits
// are upper-cased, so 0xe9 gives \xE9 with a small x.
QString hexByte(char byte)
{
    return QStringLiteral("\\x") +
           QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
}

// The bytes that are not UTF-8, each as hexByte gives it, apart.
QString badBytesOf(const QByteArray& bytes)
{
    QStringList shown;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = validSequenceAt(bytes, at);
        if (length == 0)
            shown.append(hexByte(bytes[at]));
        // A bad byte advances by one only, so the bytes after it are tried as starts of their own:
        // for 61 FF E9 62 the result is "\xFF \xE9", and the final 62 still counts as a letter.
        at += length > 0 ? length : 1;
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

QString UndecodableFileName::shown(const QByteArray& bytes)
{
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = validSequenceAt(bytes, at);
        if (length > 0) {
            text += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        } else {
            text += hexByte(bytes[at]);
            ++at;
        }
    }
    return text;
}

std::optional<UndecodableFileName> UndecodableFileName::find(const QString& path)
{
    // A name may really contain U+FFFD, so a path that exists is no case for this class.
    if (!path.contains(QChar::ReplacementCharacter) || FileSystem::exists(path))
        return std::nullopt;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder = QStringLiteral("/");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString next = QDir(folder).filePath(part);
        if (FileSystem::exists(next)) {
            folder = next;
            continue;
        }
        if (!part.contains(QChar::ReplacementCharacter))
            return std::nullopt;
        QList<QByteArray> names;
        if (FileSystem::entryNames(folder, names) != 0)
            return std::nullopt;
        for (const QByteArray& name : std::as_const(names)) {
            // Only a name that is not UTF-8 can match, and it must decode to the very text the
            // path holds. When several names decode alike, the first one listed is taken.
            if (name.isValidUtf8() || QFile::decodeName(name) != part)
                continue;
            UndecodableFileName found;
            found.mShownName = shown(name);
            found.mFolder = folder;
            found.mIsFile = i == parts.size() - 1;
            found.mBadBytes = badBytesOf(name);
            QStringList shownParts = parts.mid(0, i);
            shownParts.append(found.mShownName);
            shownParts.append(parts.mid(i + 1));
            found.mShownPath = QLatin1Char('/') + shownParts.join(QLatin1Char('/'));
            return found;
        }
        // The walk cannot enter a folder it did not find, so the later parts are not looked at.
        return std::nullopt;
    }
    return std::nullopt;
}

QString UndecodableFileName::reason() const
{
    const QString what = mIsFile ? QStringLiteral("file") : QStringLiteral("folder");
    // One arg() call fills all the places in a single pass, so a "%1" inside a file name is not
    // taken for a place marker.
    return QStringLiteral("The name of the %1 %2 in %3 holds bytes that are not UTF-8 (%4). Verbexa names "
                          "files in UTF-8 only and cannot open a file by this name: give the %1 a name "
                          "in UTF-8 (a file manager can rename it) and open it again.")
        .arg(what, mShownName, QDir::toNativeSeparators(mFolder), mBadBytes);
}
