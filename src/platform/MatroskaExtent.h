#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

// Where the data of a Matroska or WebM file stops: when the file is shorter than its own header
// says, and where its header says nothing of its length. The header names the size of the whole
// segment (and, in its seek head, where the cue index lies, which most writers put at the very
// end), so a copy or a download that stopped part-way still names the full length while its last
// clusters are missing; the library that reads the file plays on to the stated length without a
// word. This reads the element headers up to the first cluster, and the last clusters from the
// end backwards, through a descriptor the caller opened or a reader of its own (for a web medium,
// byte ranges).
class MatroskaExtent
{
public:
    // The bytes of the file from a position on, at most that many (fewer at its end or on an
    // error).
    using Reader = std::function<QByteArray(qint64 position, qint64 length)>;
    static Reader descriptorReader(int fd);

    // The time in seconds of the last block every sound and picture track still holds in full,
    // on the file's own clock; empty for a whole file, for a file this cannot read, and for a
    // cut file in which no such block is found near the end.
    static std::optional<double> dataEnd(int fd, qint64 fileSize);

    // Where the last block of any sound or picture track ends, in seconds on the file's own clock
    // as the demuxer stamps its packets: the length of a file whose header names none (one
    // written live, or to a pipe, has neither a length nor a cue index). The last block lasts its
    // own duration, else its track's frame duration, else as long as the step from the block
    // before it. Empty when no cluster with such blocks is found near the end.
    static std::optional<double> lastBlockEnd(int fd, qint64 fileSize);

    // The same through a reader.
    static std::optional<double> dataEnd(const Reader& read, qint64 fileSize);
    static std::optional<double> lastBlockEnd(const Reader& read, qint64 fileSize);
};
