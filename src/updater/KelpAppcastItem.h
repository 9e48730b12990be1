#pragma once

#include "core/FileUtilities.h"

#include <QString>

#include <pugixml.hpp>

// One version that the update feed offers: an "item" element with its "enclosure" (the version,
// the download's address, size and MD5 digest per platform) and its release-notes link. Made once
// from the feed and never changed.
class KelpAppcastItem
{
public:
    KelpAppcastItem() = default;
    explicit KelpAppcastItem(const pugi::xml_node& item);

    QString macSignature;
    qint64 macSize = 0;
    QString macURL;
    QString noteURL;
    QString shortVersion;
    QString version;
    QString windowsSignature;
    qint64 windowsSize = 0;
    QString windowsURL;

    // The first child node of element, of any kind, whose name matches (letter case ignored).
    static pugi::xml_node NamedChildNode(const pugi::xml_node& element, const QString& name);
    // A text node's trimmed value; for any other node the texts of its descendants' text nodes,
    // each trimmed, joined without a separator.
    static QString getNodeText(const pugi::xml_node& node);
    static QString ChildText(const pugi::xml_node& element, const QString& name);

    // The version shown to the user: the short version when there is one.
    QString displayVersion() const;
    QString DownloadURL(int platform) const;
    qint64 DownloadSize(int platform) const;
    QString DownloadSignature(int platform) const;
    // The name the download is stored under: the last piece of its address, percent-escapes
    // decoded, cut down to one plain file name. An address that yields no usable name gives
    // "unknown".
    QString getFileName(int platform) const;
    bool hasMacEnclosure() const { return !macURL.isEmpty(); }
    bool hasWindowsEnclosure() const { return !windowsURL.isEmpty(); }
    bool isNewerThan(const QString& otherVersion) const;
    // True when file has the announced size and MD5 digest; a mismatch is told to the user.
    bool verifyDownloadedUpdate(const FileUtilities::Item& file, int platform) const;

    // Negative when a is older than b, 0 when they count as equal, positive when a is newer:
    // numeric per "."-separated part, missing parts counting as 0.
    static qint64 CompareVersions(const QString& a, const QString& b);
    // The file's MD5 digest in 32 lower-case hexadecimal digits; empty when it cannot be read.
    static QString CalculateFileHash(const FileUtilities::OptionalItem& file);
    // The one plain file name that a decoded address piece allows, or "unknown".
    static QString plainFileName(const QString& decodedPiece);
};
