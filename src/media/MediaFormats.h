#pragma once

#include <QJsonObject>
#include <QString>

// Presenting media properties to people: display names of media formats by their four-character
// codes ("avc1" is "H.264"), from the program's table of media lookups, and sizes and data rates
// as short texts with units in steps of 1024.
namespace MediaFormats {

// The lookup table shipped with the program, a Qt resource.
inline const QString kLookupResource = QStringLiteral(":/media/media_lookups.json");

// The parsed lookup table: read and parsed on first use and kept for the rest of the run. A table
// that cannot be read or is damaged is logged once and an empty one is used, so every code then
// comes back unchanged; media loading never fails over a name.
const QJsonObject& lookups();

// Reads and parses a lookup file; an empty or blank file is an empty table. A file that cannot be
// read, is not JSON or is not one object is logged as an error (category "media") and gives an
// empty table.
QJsonObject readLookups(const QString& path);

// The display name of a four-character code from the table's "fourccs" member; the code itself,
// exactly as given, when the table has no entry.
QString getFourCCName(const QString& code);
// The same, from the given table.
QString getFourCCName(const QJsonObject& table, const QString& code);

// The four-character code that a format of the decoder library's codec name carries in a
// QuickTime file ("h264" is "avc1", "pcm_s16le" is "lpcm"), for tracks whose container names
// no code of its own (a WAV file, a bare MP3 stream); empty when there is none.
QString fourCCForCodecName(const QString& codecName);

// The value with a unit whose prefix goes in steps of 1024 ("1.5 KB", "125.0 Kbits"): below 1024
// (zero and negative values too) the rounded whole value and "bytes" or "bits", above it one
// decimal place and KB, MB, GB, TB or PB (Kbits ... Pbits). The value is never converted between
// bits and bytes: the caller passes bits when it wants bit units.
QString sizeFormat(double value, bool bits);

} // namespace MediaFormats
