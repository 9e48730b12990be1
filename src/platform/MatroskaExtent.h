#pragma once

#include <QtGlobal>

#include <optional>

// Where the data of a Matroska or WebM file stops when the file is shorter than its own header
// says. The header names the size of the whole segment (and, in its seek head, where the cue
// index lies, which most writers put at the very end), so a copy or a download that stopped
// part-way still names the full length while its last clusters are missing; the library that
// reads the file plays on to the stated length without a word. This reads the element headers
// up to the first cluster, and for a cut file the last clusters that survived, from the end
// backwards, through a descriptor the caller opened.
class MatroskaExtent
{
public:
    // The time in seconds of the last block every sound and picture track still holds in full,
    // on the file's own clock; empty for a whole file, for a file this cannot read, and for a
    // cut file in which no such block is found near the end.
    static std::optional<double> dataEnd(int fd, qint64 fileSize);
};
