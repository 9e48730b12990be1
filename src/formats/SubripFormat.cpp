#include "formats/SubripFormat.h"

#include "formats/CaptionText.h"
#include "transcript/CaptionsDOM.h"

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
    QString result = text;
    return result.replace(QStringLiteral("-->"), QStringLiteral("-- >"));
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
