#include "formats/SubripFormat.h"

#include "formats/CaptionText.h"
#include "transcript/CaptionsDOM.h"

#include <QRegularExpression>

void SubripFormat::configureDOM(CaptionsDOM& dom)
{
    dom.setTargetFPS(TimeCode::kRateMilliseconds);
    dom.setParseOutPoints(true);
    dom.setParseSpeakers(false);
}

QString SubripFormat::formatTime(const TimeCode& time) const
{
    return time.toString(TimeCode::kRateMilliseconds, false, false, QStringLiteral(","));
}

QString SubripFormat::escapeCueText(const QString& text)
{
    QString arrows = text;
    arrows.replace(QStringLiteral("-->"), QStringLiteral("-- >"));
    // Some readers (Python's srt among them) end a cue wherever a line holding only a number is
    // followed by a line that starts like a timing, arrow or not, and then find no cue or a phantom
    // one there. A word joiner after the number keeps the line from reading as a number and shows
    // nothing. The separators are the ones such readers accept, full-width forms included.
    static const QRegularExpression numberLine(QStringLiteral(R"(^\s*-?[0-9]+(\.[0-9]*)?\s*$)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression timingStart(
        QStringLiteral("^\\s*[0-9]+([,.:\uFF0C\uFF0E\u3002\uFF1A][0-9]+){2}"),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList lines = arrows.split(u'\n');
    for (qsizetype n = 0; n + 1 < lines.size(); ++n) {
        if (numberLine.match(lines.at(n)).hasMatch() && timingStart.match(lines.at(n + 1)).hasMatch())
            lines[n] += QChar(0x2060);
    }
    return lines.join(u'\n');
}

void SubripFormat::exportDOM(CaptionsDOM& dom)
{
    const auto format = [this](const TimeCode& time) { return formatTime(time); };
    if (!refuseNegativeTimes(dom, format) || !refuseEmptyCaptions(dom, format))
        return;
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(dom.recordCount()) * 4);
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        lines.append(QString::number(n));
        lines.append(formatTime(record.timeIN.value_or(TimeCode())) + QStringLiteral(" --> ") +
                     formatTime(record.timeOUT.value_or(record.timeIN.value_or(TimeCode()))));
        lines.append(escapeCueText(CaptionText::cueText(record.text)));
        lines.append(QString());
    }
    saveAs(lines.join(getLineEnding()), mExportFile);
}
