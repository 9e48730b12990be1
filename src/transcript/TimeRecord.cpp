/*
 * Derives a caption record's duration from its two times, and splits or tests its text.
 */
#include "transcript/TimeRecord.h"

std::optional<TimeCode> TimeRecord::duration() const
{
    if (!timeIN || !timeOUT) {
        return std::nullopt;
    }
    // subtract changes its object in place, so a clone keeps timeOUT intact.
    TimeCode result = timeOUT->clone();
    result.subtract(*timeIN);
    return result;
}

void TimeRecord::extractSpeaker(const QString& delimiter)
{
    if (delimiter.isEmpty()) {
        return;
    }
    const qsizetype at = text.indexOf(delimiter, 0, Qt::CaseInsensitive);
    if (at < 0) {
        return;
    }
    // Taken first, since the next line overwrites the text.
    speaker = text.left(at);
    text = text.mid(at + delimiter.size());
}

bool TimeRecord::hasNoText() const
{
    // Empty text gives true; a no-break space gives false.
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') {
            return false;
        }
    }
    return true;
}
