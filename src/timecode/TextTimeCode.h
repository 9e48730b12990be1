#pragma once

#include "timecode/TimeCode.h"

// A time read from a place in a text: the timecode with its character position (code points) and
// its length in characters.
class TextTimeCode : public TimeCode
{
public:
    TextTimeCode() = default;

    qint64 getOffset() const { return mOffset; }
    void setOffset(qint64 offset) { mOffset = offset; }
    qint64 getLength() const { return mLength; }
    void setLength(qint64 length) { mLength = length; }
    QString getSnippet() const { return mSnippet; }
    void setSnippet(const QString& text) { mSnippet = text; }

    // True when the selection lies strictly inside the timecode text, touching neither end.
    bool containsSelection(qint64 start, qint64 length) const;

    // Stores offset and length, then reads the time from the `length` characters of the text that
    // start at character position `offset`, the first character of the text being position 1.
    // Positions count code points; a range outside the text reads what part of it lies inside.
    void setTimeFromLocation(const QString& text, qint64 offset, qint64 length, qint64 rate);

private:
    QString mSnippet;
    qint64 mOffset = 0;
    qint64 mLength = 0;
};
