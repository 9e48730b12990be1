#pragma once

#include <QByteArray>

// RIFF/WAVE files put together byte by byte, for the Broadcast WAV reader's tests. Files made
// independently of our reader, by the ffmpeg tool, come from MediaFiles (MediaFilesSupport.h).
namespace WavBuilder {

QByteArray u16(quint16 value);
QByteArray u32(quint32 value);
QByteArray u64(quint64 value);

// One chunk: identifier, the declared size (the data's own size unless given) and the data, with
// the pad byte after odd-sized data.
QByteArray chunk(const QByteArray& id, const QByteArray& data, qint64 declaredSize = -1);
// "fmt " data of 16 bytes: PCM, one channel, the sample rate.
QByteArray fmtChunk(quint32 sampleRate);

struct Bext
{
    QByteArray description = "A description";
    QByteArray originator = "Recorder";
    QByteArray originatorReference = "REF-1";
    QByteArray date = "2023-04-05";
    QByteArray time = "06:07:08";
    quint64 timeReference = 0;
    quint16 version = 1;
    QByteArray codingHistory;
};
// The bext data: 602 fixed bytes and the coding history.
QByteArray bextData(const Bext& bext);
// "RIFF", the size of the rest, "WAVE", then the chunks.
QByteArray riff(const QByteArray& chunks);

} // namespace WavBuilder
