#pragma once

#include <QString>

// Display names of media formats by their four-character codes ("avc1" is "H.264"), from the
// program's table of media lookups.
namespace MediaFormats {

// The display name of a four-character code; the code itself when the table has no entry.
QString getFourCCName(const QString& code);

// The four-character code that a format of the decoder library's codec name carries in a
// QuickTime file ("h264" is "avc1", "pcm_s16le" is "lpcm"), for tracks whose container names
// no code of its own (a WAV file, a bare MP3 stream); empty when there is none.
QString fourCCForCodecName(const QString& codecName);

} // namespace MediaFormats
