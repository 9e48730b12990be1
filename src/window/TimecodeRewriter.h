#pragma once

#include "timecode/TimeCode.h"

#include <QString>
#include <QtGlobal>

class TranscriptField;
class TranscriptWindowInterface;

// Moves every timecode of a transcript, or of its selection, by one amount and writes each again
// in the document's current style, leaving all other text as it is. The whole rewrite goes into
// the field as one undo step named "Insert".
namespace TimecodeRewriter {

// The text with every timecode read at the rate, shifted by the amount and written in the
// window's style at that rate.
QString adjustText(const QString& text, const TimeCode& amount, qint64 rate,
                   const TranscriptWindowInterface& style);

// The selection (characters) grown so that neither end cuts a timecode of the text: an end that
// falls strictly inside a timecode moves to that timecode's edge. Cutting a timecode would let the
// parser read the piece inside the selection as a timecode of its own and write a new one into
// the middle of the old text. A caret (length 0) stays as it is.
struct Range
{
    qint64 start = 0;
    qint64 length = 0;
    bool operator==(const Range&) const = default;
};
Range wholeTimecodes(const QString& text, Range selection, qint64 rate,
                     const TranscriptWindowInterface& style);

// Rewrites the whole text, or only the selection when selectionOnly (first widened to whole
// timecodes), as one "Insert" step, keeping the view where it was.
void adjustField(TranscriptField& field, const TimeCode& amount, qint64 rate,
                 const TranscriptWindowInterface& style, bool selectionOnly);

// Writes every timecode read at the old rate again at the new one, as one edit of the whole text;
// nothing when the rates are equal.
void convertRate(TranscriptField& field, const TranscriptWindowInterface& style, qint64 oldRate,
                 qint64 newRate);

} // namespace TimecodeRewriter
