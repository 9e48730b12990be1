/*
 * Tidies caption text and scans the caption model for records with unusable times. Records count
 * from 1, so both scans can answer 0 for none, and they stop at the first hit.
 */
#include "formats/CaptionText.h"

#include "transcript/CaptionsDOM.h"

#include <QRegularExpression>

namespace CaptionText {

QStringList splitLines(const QString& text)
{
    // CR LF has to come first in the pattern: otherwise its two characters would match as two
    // breaks with an empty line between them.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

QString cueText(const QString& text)
{
    QStringList kept;
    for (const QString& line : splitLines(text.trimmed())) {
        // Blank lines are dropped whole, but a kept line keeps its indentation: "A", "", "  B"
        // becomes "A\n  B".
        if (!line.trimmed().isEmpty())
            kept.append(line);
    }
    return kept.join(u'\n');
}

qint64 firstNegativeRecord(const CaptionsDOM& dom)
{
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        if ((record.timeIN && record.timeIN->units() < 0) || (record.timeOUT && record.timeOUT->units() < 0))
            return n;
    }
    return 0;
}

qint64 firstEmptyRecord(const CaptionsDOM& dom)
{
    // A record without an in time is passed over, while one with an in time but no out time counts
    // as empty.
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        // Compared in the frames the writer prints, so that two times a file would show alike
        // count as equal.
        if (record.timeIN &&
            (!record.timeOUT || record.timeOUT->compareAtRate(*record.timeIN, dom.targetFPS()) <= 0))
            return n;
    }
    return 0;
}

} // namespace CaptionText
