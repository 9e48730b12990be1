/*
 * Writes a document's records as an STL script by joining the user's variables and one line per
 * record, with both checks run before any line is built.
 */
#include "formats/STLFormat.h"

#include "document/TranscriptDocument.h"
#include "formats/CaptionText.h"
#include "transcript/CaptionsDOM.h"

void STLFormat::configureDOM(CaptionsDOM& dom)
{
    dom.setParseOutPoints(true);
    dom.setParseSpeakers(false);
}

QString STLFormat::formatTime(const TimeCode& time) const
{
    // Without a document the default rate stands in, so the pointer is never followed when null.
    const qint64 rate = mDocument != nullptr ? mDocument->timecodeFPS() : TimeCode::kDefaultRate;
    QString text = time.toString(rate, false, false, QStringLiteral("."));
    text.replace(u'.', u':');
    return text;
}

void STLFormat::exportDOM(CaptionsDOM& dom)
{
    const auto format = [this](const TimeCode& time) { return formatTime(time); };
    // The second check runs only if the first passes; a refusal by either leaves before saveAs.
    if (!refuseNegativeTimes(dom, format) || !refuseEmptyCaptions(dom, format))
        return;
    QStringList lines{getVariables()};
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        // A record without a begin counts from zero, and one without an end reuses its begin,
        // giving a zero-length caption.
        const TimeCode in = record.timeIN.value_or(TimeCode());
        // Trimming comes before the split so that outer line breaks leave no stray bars:
        // "\nHi\nthere\n" becomes "Hi|there".
        lines.append(formatTime(in) + u',' + formatTime(record.timeOUT.value_or(in)) + u',' +
                     CaptionText::splitLines(record.text.trimmed()).join(u'|'));
    }
    saveAs(lines.join(getLineEnding()), mExportFile);
}
