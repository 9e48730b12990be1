/*
 * Turns one feed element into per-platform download data and answers from it which version is
 * newer, what name the download gets and whether a downloaded file matches. The constructor copies
 * what it needs out of the XML, so the item does not depend on the document afterwards. The
 * download getters resolve the platform number through the updater, and whatever does not resolve
 * to Mac gets the Windows values. Verification builds on those getters and on the file hash.
 */
#include "updater/KelpAppcastItem.h"

#include "core/DialogResponder.h"
#include "updater/KelpUpdater.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// The leading number of an attribute (optional sign, digits, optional fraction), truncated toward
// zero; text without one counts as 0, and values beyond 64 bits are held at the limit.
qint64 numericValue(const QString& text)
{
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-'))
        ++end;
    const qsizetype digitsStart = end;
    // isDigit also accepts the digits of other scripts; the bound of 128 leaves only 0 to 9.
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    if (end == digitsStart)
        return 0;
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
    }
    // "12.9 MB" is cut to "12.9" and gives 12, and "-3.7" gives -3.
    const double value = std::trunc(text.left(end).toDouble());
    // Converting a double outside the 64-bit range is undefined, so the check comes before the
    // cast, with a bound slightly below the real limit of about 9.223e18.
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

// The digits a version part begins with, without leading zeros ("" for 0).
QString leadingDigits(const QString& part)
{
    qsizetype end = 0;
    while (end < part.size() && part[end].unicode() >= '0' && part[end].unicode() <= '9')
        ++end;
    qsizetype start = 0;
    while (start < end && part[start] == u'0')
        ++start;
    // "007b2" gives "7". With the zeros gone, the length of two results can be compared as a
    // measure of size.
    return part.mid(start, end - start);
}

// The difference of two version parts: exact for every number that fits 15 digits, and beyond
// that only its sign, which is all a comparison uses.
qint64 partDifference(const QString& a, const QString& b)
{
    const QString da = leadingDigits(a);
    const QString db = leadingDigits(b);
    // Numbers of 15 digits fit 64 bits, and so does their difference. A part without digits
    // converts to 0.
    if (da.size() <= 15 && db.size() <= 15)
        return da.toLongLong() - db.toLongLong();
    // Without leading zeros, the number with more digits is the larger one.
    if (da.size() != db.size())
        return da.size() > db.size() ? 1 : -1;
    // At equal length, the order of the characters is the order of the numbers.
    const int order = da.compare(db);
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

QString attribute(const pugi::xml_node& element, const char* name)
{
    // pugixml gives an empty value for an attribute that is absent, so a missing length ends up as
    // 0 in numericValue.
    return QString::fromUtf8(element.attribute(name).value());
}

void tellUser(const QString& message)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Note;
    request.message = message;
    DialogResponder::ask(request);
}

} // namespace

KelpAppcastItem::KelpAppcastItem(const pugi::xml_node& item)
{
    const pugi::xml_node enclosure = NamedChildNode(item, QStringLiteral("enclosure"));
    // The prefix is compared as part of the name, because pugixml does not resolve namespaces.
    const pugi::xml_node notes = NamedChildNode(item, QStringLiteral("sparkle:releaseNotesLink"));
    if (notes)
        noteURL = getNodeText(notes);
    // The release notes are read before this return, so they survive a missing enclosure. The
    // version then stays empty, counts as 0 and is never newer than another.
    if (!enclosure)
        return;
    // Unlike the element names above, attribute names must match in letter case.
    version = attribute(enclosure, "sparkle:version");
    shortVersion = attribute(enclosure, "sparkle:shortVersionString");
    macURL = attribute(enclosure, "url");
    macSize = numericValue(attribute(enclosure, "length"));
    macSignature = attribute(enclosure, "md5hash");
    windowsURL = attribute(enclosure, "w32url");
    windowsSize = numericValue(attribute(enclosure, "w32length"));
    windowsSignature = attribute(enclosure, "w32md5hash");
}

pugi::xml_node KelpAppcastItem::NamedChildNode(const pugi::xml_node& element, const QString& name)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (QString::fromUtf8(child.name()).compare(name, Qt::CaseInsensitive) == 0)
            return child;
    // A null node tests as false, which is how the callers notice that nothing matched.
    return pugi::xml_node();
}

QString KelpAppcastItem::getNodeText(const pugi::xml_node& node)
{
    if (!node)
        return QString();
    if (node.type() == pugi::node_pcdata)
        return QString::fromUtf8(node.value()).trimmed();
    // Every text node below, in document order, walked without recursion.
    QString text;
    pugi::xml_node current = node.first_child();
    while (current && current != node) {
        // The texts " x", "y " and "z" come out as "xyz", as the spaces at their edges are lost.
        if (current.type() == pugi::node_pcdata)
            text += QString::fromUtf8(current.value()).trimmed();
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling. Stopping at node keeps the walk
        // from running on into the rest of the document.
        while (current != node && !current.next_sibling())
            current = current.parent();
        if (current == node)
            break;
        current = current.next_sibling();
    }
    return text;
}

QString KelpAppcastItem::ChildText(const pugi::xml_node& element, const QString& name)
{
    const pugi::xml_node child = NamedChildNode(element, name);
    // A missing child and a child without text both give an empty string.
    return child ? getNodeText(child) : QString();
}

QString KelpAppcastItem::displayVersion() const
{
    return shortVersion.isEmpty() ? version : shortVersion;
}

QString KelpAppcastItem::DownloadURL(int platform) const
{
    return KelpUpdater::getRealPlatform(platform) == KelpUpdater::UpdatePlatformMac ? macURL : windowsURL;
}

qint64 KelpAppcastItem::DownloadSize(int platform) const
{
    return KelpUpdater::getRealPlatform(platform) == KelpUpdater::UpdatePlatformMac ? macSize : windowsSize;
}

QString KelpAppcastItem::DownloadSignature(int platform) const
{
    return KelpUpdater::getRealPlatform(platform) == KelpUpdater::UpdatePlatformMac ? macSignature
                                                                                    : windowsSignature;
}

QString KelpAppcastItem::getFileName(int platform) const
{
    const QString url = DownloadURL(platform);
    if (url.isEmpty())
        return QStringLiteral("unknown");
    // split returns at least one piece, so constLast has something to read; an address ending in a
    // slash gives an empty piece and finally "unknown".
    const QString piece = url.split(u'/').constLast();
    // Decoding after the split can bring new slashes: "a%2Fb.dmg" becomes "a/b.dmg", which
    // plainFileName cuts to "b.dmg".
    return plainFileName(QString::fromUtf8(QByteArray::fromPercentEncoding(piece.toUtf8())));
}

QString KelpAppcastItem::plainFileName(const QString& decodedPiece)
{
    // The name comes from the network: whatever the escapes decoded to, it must stay one file of
    // the download folder. A query or fragment is no part of the name, and of anything that
    // decoded to a path only its last component counts.
    QString name = decodedPiece;
    // The query goes before the path is split, so a slash inside it cannot supply the name:
    // "kelp.zip?from=a/b" gives "kelp.zip".
    const qsizetype query = name.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (query >= 0)
        name.truncate(query);
    name = name.split(QRegularExpression(QStringLiteral("[/\\\\]"))).constLast();
    // The limit counts UTF-8 bytes, not characters: 100 two-byte letters pass, 101 do not.
    bool usable = !name.isEmpty() && name != u"." && name != u".." && name.toUtf8().size() <= 200;
    for (const QChar c : std::as_const(name))
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            usable = false;
    return usable ? name : QStringLiteral("unknown");
}

bool KelpAppcastItem::isNewerThan(const QString& otherVersion) const
{
    return CompareVersions(version, otherVersion) > 0;
}

bool KelpAppcastItem::verifyDownloadedUpdate(const FileUtilities::Item& file, int platform) const
{
    FileUtilities::Item current(file.absoluteFilePath());
    // The size is compared first, which spares hashing a file that already differs.
    if (current.size() != DownloadSize(platform)) {
        tellUser(QStringLiteral("Verification error: File size mismatch."));
        return false;
    }
    // An unreadable file hashes to an empty string, which would equal an empty announced digest;
    // the second condition refuses that case.
    if (CalculateFileHash(current).compare(DownloadSignature(platform), Qt::CaseInsensitive) != 0 ||
        DownloadSignature(platform).isEmpty()) {
        tellUser(QStringLiteral("Verification error: File hash mismatch."));
        return false;
    }
    return true;
}

qint64 KelpAppcastItem::CompareVersions(const QString& a, const QString& b)
{
    QStringList partsA = a.isEmpty() ? QStringList() : a.split(u'.');
    QStringList partsB = b.isEmpty() ? QStringList() : b.split(u'.');
    // Padding makes both lists equally long for the loop below: "1.2" against "1.2.1" is compared
    // as 1.2.0 and gives -1.
    while (partsA.size() < partsB.size())
        partsA.append(QStringLiteral("0"));
    while (partsB.size() < partsA.size())
        partsB.append(QStringLiteral("0"));
    for (qsizetype i = 0; i < partsA.size(); ++i) {
        const qint64 difference = partDifference(partsA[i], partsB[i]);
        // The first part that differs decides, so "1.10" is newer than "1.9" whatever follows.
        // Text after a part's digits is ignored: "2b1" equals "2".
        if (difference != 0)
            return difference;
    }
    return 0;
}

QString KelpAppcastItem::CalculateFileHash(const FileUtilities::OptionalItem& file)
{
    if (!file.has_value() || !QFileInfo::exists(file->absoluteFilePath()))
        return QString();
    QFile stream(file->absoluteFilePath());
    if (!stream.open(QIODevice::ReadOnly))
        return QString();
    // Read in chunks: an update can be larger than what is wise to hold in memory at once.
    QCryptographicHash digest(QCryptographicHash::Md5);
    // A failed read gives an empty result, so the digest of a partly read file is never returned.
    if (!digest.addData(&stream))
        return QString();
    return QString::fromLatin1(digest.result().toHex());
}
