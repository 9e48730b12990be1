#pragma once

#include <QByteArray>
#include <QList>

// The byte layout of "recents.bin". Every integer is unsigned 32-bit little-endian:
//   count N; N times: caption length (1 byte), caption (UTF-8), save-information length,
//   save information; then N times: path length (0 means no path), path (UTF-8).
// The store comes from disk and may be damaged: every length is checked against the bytes that
// are left before anything is read, and decoding stops at the first damage, keeping the entries
// read before it (an entry whose path is missing keeps no path).
class RecentFileStore
{
public:
    struct Record
    {
        QByteArray caption;
        QByteArray saveInfo;
        QByteArray path;
        bool operator==(const Record&) const = default;
    };

    static QByteArray encode(const QList<Record>& records);
    static QList<Record> decode(const QByteArray& bytes);
    // The caption as it is stored: at most 255 bytes of UTF-8, cut at a character boundary.
    static QByteArray storedCaption(const QString& caption);
};
