#pragma once

#include "timecode/TimeCode.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;

// The Broadcast WAV metadata of a RIFF/WAVE file: the "bext" chunk with its time reference (the
// samples between midnight and the first sample) and the sample rate of the "fmt " chunk.
//
// The file comes from outside and is read as hostile: every chunk size is bounded by the bytes
// the file really holds, and nothing here divides by, asserts on or allocates from a number read
// from the file.
class BWF_Info
{
public:
    // The fixed part of a "bext" chunk, before its coding history.
    static constexpr qint64 kFixedBextSize = 602;
    // Coding histories are a few lines of text; anything beyond this is cut off.
    static constexpr qint64 kMaxCodingHistory = 1024 * 1024;

    BWF_Info() = default;
    virtual ~BWF_Info() = default;

    QByteArray CodingHistory;
    QString Description;
    std::optional<QDateTime> OriginationDate;
    QString Originator;
    QString OriginatorReference;
    qint64 SampleRate = 0;
    quint64 TimeReference = 0;
    qint64 Version = 0;

    // True when the origination date could be built.
    virtual bool isValid() const;
    // Reads the 18-character "yyyy-mm-ddhh:mm:ss" text (separators are not checked; a field that
    // is not a number counts as 0) as a local date and time; an impossible date leaves none.
    virtual void setOriginationDate(const QString& text);

    // True when the record gives a start time: a sample rate above 0 and a time reference that
    // fits a signed 64-bit count (below 2^63).
    bool hasStartTime() const;
    // TimeReference units at SampleRate units per second; none without a start time.
    std::optional<TimeCode> startTime() const;

    // The metadata of a regular file, or none: a file that cannot be opened or read, that is not
    // RIFF/WAVE or has no complete fixed "bext" part gives none. A record is given also when its
    // origination date is blank or impossible, so that its time reference is kept.
    static std::unique_ptr<BWF_Info> parseWAV(const QString& path);
    // The same on an open, readable, random-access device.
    static std::unique_ptr<BWF_Info> parseWAV(QIODevice& stream);
    // Searches the RIFF/WAVE stream for a chunk (identifiers compared ignoring letter case); on
    // true the stream stands at the chunk's identifier.
    static bool findChunk(QIODevice& stream, const QByteArray& identifier);
    // Whether a file's name asks for Broadcast WAV reading: it ends in "wav" or "bwf", any case.
    static bool isBroadcastWavName(const QString& fileName);
};
