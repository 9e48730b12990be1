#pragma once

#include <QString>
#include <QStringList>

class CaptionsDOM;
class TimeCode;

// Text helpers the caption writers share.
namespace CaptionText {

// The lines of a text, split at CR LF, lone CR and lone LF alike.
QStringList splitLines(const QString& text);

// The text with white space removed at both ends and without empty (or blank) lines inside: a
// subtitle cue ends at its first blank line, so a blank line inside a caption would cut it short.
QString cueText(const QString& text);

// The number (from 1) of the first record whose in or out time is before zero, or 0 when none is.
qint64 firstNegativeRecord(const CaptionsDOM& dom);

// The number (from 1) of the first record whose out time is not later than its in time in frames
// of the model's target rate, or 0 when every record lasts.
qint64 firstEmptyRecord(const CaptionsDOM& dom);

} // namespace CaptionText
