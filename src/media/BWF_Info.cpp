/*
 * Reads broadcast metadata from a RIFF/WAVE stream in two searches. The path overload of parseWAV
 * checks the file and passes it to the stream overload, which cuts the "bext" fields out at set
 * offsets and then looks for "fmt " to get the sample rate. Both searches go through findChunk,
 * which starts again at byte 0, so the two chunks may come in either order. startTime later
 * combines the time reference with the rate, so a record without a usable "fmt " keeps its texts
 * but gives no start time.
 */
#include "media/BWF_Info.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTime>

#include <limits>

namespace {

bool readBytes(QIODevice& stream, qint64 count, QByteArray& out)
{
    out = stream.read(count);
    return out.size() == count;
}

bool readU32(QIODevice& stream, quint32& value)
{
    QByteArray bytes;
    if (!readBytes(stream, 4, bytes)) {
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Each byte is widened before its shift, because a top byte of 0x80 or more would not fit a
    // signed int. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
    value = quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
    return true;
}

// Checks no bounds: the caller must hold offset + count bytes, with count at most 8. It works down
// from the last byte, so 01 02 becomes 0x0201, or 513.
quint64 littleEndian(const QByteArray& bytes, qint64 offset, int count)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
    quint64 value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | b[i];
    }
    return value;
}

// Fixed ASCII fields are padded with NULs or spaces: the text ends at the first NUL and loses its
// trailing white space.
QString fixedText(const QByteArray& bytes, qint64 offset, qint64 size)
{
    QByteArray field = bytes.mid(offset, size);
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0) {
        field.truncate(nul);
    }
    QString text = QString::fromLatin1(field);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    text.truncate(end);
    return text;
}

// The number written in a field of the date text, read as far as it goes; 0 when there is none.
int fieldNumber(const QString& text, qsizetype from, qsizetype length)
{
    // mid() gives an empty field when the text is too short, which then counts as 0. Callers ask
    // for at most four characters, so the sum cannot overflow.
    const QString field = text.mid(from, length).trimmed();
    int value = 0;
    bool any = false;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        value = value * 10 + (c.unicode() - '0');
        any = true;
    }
    return any ? value : 0;
}

bool sameIdentifier(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool BWF_Info::isValid() const
{
    return OriginationDate.has_value();
}

void BWF_Info::setOriginationDate(const QString& text)
{
    // No separator stands between day and hour: in "2024-03-0514:30:15" the day is at 8, the hour
    // follows at 10, the minute is at 13 and the second at 16.
    const int year = fieldNumber(text, 0, 4);
    const int month = fieldNumber(text, 5, 2);
    const int day = fieldNumber(text, 8, 2);
    const int hour = fieldNumber(text, 10, 2);
    const int minute = fieldNumber(text, 13, 2);
    const int second = fieldNumber(text, 16, 2);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Blank text ends here, since month 0 and day 0 make no date. The reset also drops a date set
    // by an earlier call.
    if (!date.isValid() || !time.isValid()) {
        OriginationDate.reset();
        return;
    }
    const QDateTime when(date, time, Qt::LocalTime);
    if (!when.isValid()) {
        OriginationDate.reset();
        return;
    }
    OriginationDate = when;
}

bool BWF_Info::hasStartTime() const
{
    return SampleRate > 0 && TimeReference <= quint64(std::numeric_limits<qint64>::max());
}

std::optional<TimeCode> BWF_Info::startTime() const
{
    if (!hasStartTime()) {
        return std::nullopt;
    }
    // hasStartTime has ruled out values that would turn negative in this cast. A reference of
    // 172800000 at 48000 stands for 3600 seconds.
    return TimeCode(qint64(TimeReference), SampleRate);
}

bool BWF_Info::isBroadcastWavName(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral("wav"), Qt::CaseInsensitive) ||
           fileName.endsWith(QStringLiteral("bwf"), Qt::CaseInsensitive);
}

bool BWF_Info::findChunk(QIODevice& stream, const QByteArray& identifier)
{
    if (!stream.seek(0)) {
        return false;
    }
    QByteArray id;
    quint32 size = 0;
    if (!readBytes(stream, 4, id) || !sameIdentifier(id, QByteArrayLiteral("RIFF"))) {
        return false;
    }
    // Read only to step over it; the walk below is bounded by the stream's real length instead.
    if (!readU32(stream, size)) {
        return false;
    }
    if (!readBytes(stream, 4, id) || !sameIdentifier(id, QByteArrayLiteral("WAVE"))) {
        return false;
    }
    const qint64 length = stream.size();
    // A chunk header takes 8 bytes, so a shorter tail cannot hold one. Every pass consumes a
    // header, so empty chunks cannot stall the loop.
    while (stream.pos() + 8 <= length) {
        if (!readBytes(stream, 4, id)) {
            return false;
        }
        if (sameIdentifier(id, identifier)) {
            // Steps back over the identifier, which is why callers read it again before the size.
            return stream.seek(stream.pos() - 4);
        }
        if (!readU32(stream, size)) {
            return false;
        }
        // A chunk that claims more than the file holds ends the search: nothing after it can be
        // found. An empty chunk is legal and is simply passed over.
        const qint64 skip = qint64(size) + (size % 2);
        // Compares the size without its pad byte: a last chunk of 5 bytes would skip 6, but is
        // accepted when the pad is absent, and the seek below is then held to the file's end.
        if (qint64(size) > length - stream.pos()) {
            return false;
        }
        if (!stream.seek(std::min(length, stream.pos() + skip))) {
            return false;
        }
    }
    return false;
}

std::unique_ptr<BWF_Info> BWF_Info::parseWAV(const QString& path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    // Only regular files: opening a FIFO or a device would block or read without end.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) {
        return nullptr;
    }
    return parseWAV(file);
}

std::unique_ptr<BWF_Info> BWF_Info::parseWAV(QIODevice& stream)
{
    if (!stream.isOpen() || !stream.isReadable() || stream.isSequential()) {
        return nullptr;
    }
    if (!findChunk(stream, QByteArrayLiteral("bext"))) {
        return nullptr;
    }
    QByteArray id;
    quint32 declared = 0;
    if (!readBytes(stream, 4, id) || !readU32(stream, declared)) {
        return nullptr;
    }
    // The smaller of the claimed and the real size counts: a chunk claiming 5000 bytes with 700
    // left gives 700, of which 98 are coding history.
    const qint64 available = std::min<qint64>(qint64(declared), stream.size() - stream.pos());
    if (available < kFixedBextSize) {
        return nullptr;
    }
    QByteArray fixed;
    if (!readBytes(stream, kFixedBextSize, fixed)) {
        return nullptr;
    }
    auto result = std::make_unique<BWF_Info>();
    // Each field starts where the one before it ends, up to byte 348; the rest of the fixed part
    // is read but not used. The size check above keeps these offsets within bounds.
    result->Description = fixedText(fixed, 0, 256);
    result->Originator = fixedText(fixed, 256, 32);
    result->OriginatorReference = fixedText(fixed, 288, 32);
    result->setOriginationDate(QString::fromLatin1(fixed.mid(320, 18)));
    result->TimeReference = littleEndian(fixed, 338, 8);
    result->Version = qint64(littleEndian(fixed, 346, 2));
    if (available > kFixedBextSize) {
        const qint64 historySize = std::min(available - kFixedBextSize, kMaxCodingHistory);
        result->CodingHistory = stream.read(historySize);
    }

    // Failure from here on does not discard the record; SampleRate just stays 0.
    if (findChunk(stream, QByteArrayLiteral("fmt "))) {
        quint32 fmtSize = 0;
        QByteArray head;
        quint32 rate = 0;
        // The order of the conditions is the order of the reads. The rate fills bytes 4 to 7 of
        // the chunk's body, hence the minimum of 8 and the four bytes read into head first.
        if (readBytes(stream, 4, id) && readU32(stream, fmtSize) && fmtSize >= 8 &&
            readBytes(stream, 4, head) && readU32(stream, rate)) {
            result->SampleRate = qint64(rate);
        }
    }
    return result;
}
