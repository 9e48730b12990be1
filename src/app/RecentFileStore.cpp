/*
 * Converts the recent list to bytes and back. The layout is a 32-bit count, then for each record a
 * length byte with the caption and a 32-bit length with the save information, and after all of
 * those a second run with each record's path. Numbers are little-endian, so a count of 10 is 0A 00
 * 00 00.
 */
#include "app/RecentFileStore.h"

#include <QString>
#include <QtEndian>

namespace {

void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Reads from the front of the bytes, never past their end.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : mBytes(bytes) {}
    qsizetype left() const { return mBytes.size() - mPos; }
    bool u8(quint32& value)
    {
        if (left() < 1)
            return false;
        value = static_cast<quint8>(mBytes[mPos++]);
        return true;
    }
    bool u32(quint32& value)
    {
        if (left() < 4)
            return false;
        value = qFromLittleEndian<quint32>(mBytes.constData() + mPos);
        mPos += 4;
        return true;
    }
    bool bytes(quint32 length, QByteArray& out)
    {
        // Compared as 64-bit values before anything is read, so a damaged length such as
        // 4294967295 is refused and the position stays put.
        if (static_cast<quint64>(length) > static_cast<quint64>(left()))
            return false;
        out = mBytes.mid(mPos, length);
        mPos += length;
        return true;
    }

private:
    const QByteArray& mBytes;
    qsizetype mPos = 0;
};

} // namespace

QByteArray RecentFileStore::encode(const QList<Record>& records)
{
    QByteArray out;
    appendU32(out, static_cast<quint32>(records.size()));
    for (const Record& record : records) {
        const QByteArray caption = record.caption.left(255);
        out.append(static_cast<char>(caption.size()));
        out.append(caption);
        appendU32(out, static_cast<quint32>(record.saveInfo.size()));
        out.append(record.saveInfo);
    }
    for (const Record& record : records) {
        appendU32(out, static_cast<quint32>(record.path.size()));
        out.append(record.path);
    }
    return out;
}

QList<RecentFileStore::Record> RecentFileStore::decode(const QByteArray& bytes)
{
    QList<Record> records;
    Reader in(bytes);
    quint32 count = 0;
    if (!in.u32(count))
        return records;
    // The count itself is not trusted: entries are made only while the bytes hold them.
    bool whole = true;
    for (quint32 i = 0; i < count; ++i) {
        quint32 captionLength = 0;
        quint32 infoLength = 0;
        Record record;
        if (!in.u8(captionLength) || !in.bytes(captionLength, record.caption) || !in.u32(infoLength) ||
            !in.bytes(infoLength, record.saveInfo)) {
            whole = false;
            break;
        }
        records.append(record);
    }
    // After a broken record the start of the paths is unknown, so the whole records are returned
    // without theirs.
    if (!whole)
        return records;
    for (Record& record : records) {
        quint32 pathLength = 0;
        // A path that is cut off ends the reading; that record and the later ones keep an empty
        // path.
        if (!in.u32(pathLength) || !in.bytes(pathLength, record.path))
            break;
    }
    return records;
}

QByteArray RecentFileStore::storedCaption(const QString& caption)
{
    QByteArray utf8 = caption.toUtf8();
    if (utf8.size() <= 255)
        return utf8;
    // The text has at least 256 bytes, so index 255 exists. If a two-byte character fills 254 and
    // 255, the cut moves back to 254 and drops it whole.
    qsizetype end = 255;
    // Step back over continuation bytes so no character is cut in half.
    while (end > 0 && (static_cast<quint8>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return utf8.left(end);
}
