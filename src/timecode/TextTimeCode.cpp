#include "timecode/TextTimeCode.h"

#include "timecode/SaturatingMath.h"

#include <limits>

bool TextTimeCode::containsSelection(qint64 start, qint64 length) const
{
    // Saturated, so that a selection reaching past the end of every text ends after the timecode.
    return mOffset < start &&
           SaturatingMath::satAdd(start, length) < SaturatingMath::satAdd(mOffset, mLength);
}

void TextTimeCode::setTimeFromLocation(const QString& text, qint64 offset, qint64 length, qint64 rate)
{
    mOffset = offset;
    mLength = length;
    // Walk code points so that a character above U+FFFF counts once.
    QString slice;
    qint64 position = 1;
    const qint64 end =
        (length > 0 && offset <= std::numeric_limits<qint64>::max() - length) ? offset + length : offset;
    for (qsizetype i = 0; i < text.size() && position < end; ++position) {
        const qsizetype width =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        if (position >= offset) {
            slice += text.mid(i, width);
        }
        i += width;
    }
    setTime(slice, rate);
}
