/*
 * Builds WAV files from the inside out: the integer writers give little-endian bytes, chunk()
 * wraps data in a header, and riff() puts the outer header round the finished chunks.
 */
#include "WavBuilderSupport.h"

#include <QStringBuilder>

namespace WavBuilder {

QByteArray u16(quint16 value)
{
    QByteArray bytes;
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
    return bytes;
}

QByteArray u32(quint32 value)
{
    // Low half first: 0x01020304 becomes the bytes 04 03 02 01.
    return u16(quint16(value & 0xffff)) + u16(quint16(value >> 16));
}

QByteArray u64(quint64 value)
{
    return u32(quint32(value & 0xffffffffu)) + u32(quint32(value >> 32));
}

QByteArray chunk(const QByteArray& id, const QByteArray& data, qint64 declaredSize)
{
    QByteArray bytes = id;
    // A declared size of 0 or more is written as given, even when it differs from the data's
    // length.
    bytes += u32(quint32(declaredSize < 0 ? data.size() : declaredSize));
    bytes += data;
    // The pad byte is not counted in the size: 3 bytes of data declare 3 but take 4.
    if (data.size() % 2 != 0) {
        bytes.append('\0');
    }
    return bytes;
}

QByteArray fmtChunk(quint32 sampleRate)
{
    // Each sample takes 2 bytes, so 48000 Hz gives 96000 bytes per second.
    QByteArray data = u16(1) + u16(1) + u32(sampleRate) + u32(sampleRate * 2) + u16(2) + u16(16);
    return chunk("fmt ", data);
}

namespace {
QByteArray padded(const QByteArray& text, int size)
{
    // Longer text is cut to the field, shorter text filled with zeros, so later fields keep their
    // offsets.
    QByteArray field = text.left(size);
    field.append(QByteArray(size - field.size(), '\0'));
    return field;
}
} // namespace

QByteArray bextData(const Bext& bext)
{
    QByteArray data;
    data += padded(bext.description, 256);
    data += padded(bext.originator, 32);
    data += padded(bext.originatorReference, 32);
    data += padded(bext.date, 10);
    data += padded(bext.time, 8);
    data += u64(bext.timeReference);
    data += u16(bext.version);
    // The fields so far take 348 bytes; these 254 zeros bring the fixed part to 602.
    data += QByteArray(64 + 190, '\0');
    data += bext.codingHistory;
    return data;
}

QByteArray riff(const QByteArray& chunks)
{
    // The 4 counts "WAVE"; "RIFF" and the size field itself are left out.
    return QByteArray("RIFF") + u32(quint32(chunks.size() + 4)) + QByteArray("WAVE") + chunks;
}

} // namespace WavBuilder
