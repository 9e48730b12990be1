#include "formats/TabDelimitedFormat.h"

#include "formats/CaptionText.h"
#include "formats/TranscriptImporter.h"
#include "transcript/CaptionsDOM.h"

namespace {

const QChar kVerticalTab(11);
const QStringList kColumns{QStringLiteral("IN"), QStringLiteral("OUT"), QStringLiteral("DURATION"),
                           QStringLiteral("SPEAKER"), QStringLiteral("TRANSCRIPT")};

// Where each kind of field stands in a row (-1: not there).
struct ColumnMap
{
    qsizetype in = -1;
    qsizetype out = -1;
    qsizetype speaker = -1;
    qsizetype text = -1;
};

// The map a header row gives, or none when the row is not a header (some field is no column name).
std::optional<ColumnMap> headerColumns(const QStringList& fields)
{
    ColumnMap map;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString name = fields[i].trimmed().toUpper();
        if (!kColumns.contains(name))
            return std::nullopt;
        if (name == u"IN")
            map.in = i;
        else if (name == u"OUT")
            map.out = i;
        else if (name == u"SPEAKER")
            map.speaker = i;
        else if (name == u"TRANSCRIPT")
            map.text = i;
    }
    if (map.text < 0)
        return std::nullopt;
    return map;
}

} // namespace

QString TabDelimitedFormat::encodeText(const QString& text)
{
    QString encoded = CaptionText::splitLines(text).join(kVerticalTab);
    encoded.replace(u'\t', u' ');
    // Trimming stops at character 11 as well, so a break at either end goes with the spaces.
    return encoded.trimmed();
}

QString TabDelimitedFormat::decodeText(const QString& text)
{
    QString decoded = text;
    decoded.replace(kVerticalTab, platformLineEnding());
    return decoded;
}

void TabDelimitedFormat::exportDOM(CaptionsDOM& dom)
{
    const bool in = getInField();
    const bool out = getOutField();
    const bool speaker = getSpeakerField();
    const bool duration = out && getDurationField();
    QStringList header;
    if (in)
        header.append(QStringLiteral("IN"));
    if (out)
        header.append(QStringLiteral("OUT"));
    if (duration)
        header.append(QStringLiteral("DURATION"));
    if (speaker)
        header.append(QStringLiteral("SPEAKER"));
    header.append(QStringLiteral("TRANSCRIPT"));
    QStringList lines{header.join(u'\t')};
    for (qint64 n = 1; n <= dom.recordCount(); ++n) {
        const TimeRecord& record = dom.getNthRecord(n);
        QStringList fields;
        if (in)
            fields.append(rawTime(record.timeIN));
        if (out)
            fields.append(rawTime(record.timeOUT));
        if (duration)
            fields.append(rawTime(record.duration()));
        if (speaker)
            fields.append(encodeText(record.speaker));
        fields.append(encodeText(record.text));
        lines.append(fields.join(u'\t'));
    }
    saveAs(lines.join(getLineEnding()), mExportFile);
}

QString TabDelimitedFormat::importTranscript(TranscriptImporter& importer)
{
    const std::optional<QString> text = readImportFile(importer);
    if (!text)
        return QString();
    return importText(importer, *text);
}

QString TabDelimitedFormat::importText(const TranscriptImporter& importer, const QString& text)
{
    std::vector<TimeRecord> records;
    std::optional<ColumnMap> columns;
    bool first = true;
    for (const QString& line : CaptionText::splitLines(text)) {
        const QStringList fields = line.split(u'\t');
        const qsizetype n = fields.size();
        if (n < 2)
            continue;
        if (first) {
            first = false;
            columns = headerColumns(fields);
            if (columns)
                continue;
        }
        TimeRecord record;
        if (columns) {
            const auto field = [&](qsizetype at) { return at >= 0 && at < n ? fields[at] : QString(); };
            record.timeIN = importer.parseTimeCode(field(columns->in));
            record.timeOUT = importer.parseTimeCode(field(columns->out));
            record.speaker = decodeText(field(columns->speaker));
            record.text = decodeText(field(columns->text));
        } else {
            record.timeIN = importer.parseTimeCode(fields[0]);
            if (n >= 3)
                record.timeOUT = importer.parseTimeCode(fields[1]);
            if (n >= 4)
                record.speaker = decodeText(fields[2]);
            record.text = decodeText(fields[n - 1]);
        }
        records.push_back(std::move(record));
    }
    return importer.exportArrayToString(records);
}

QString TabDelimitedFormat::getImportDescription() const
{
    return QStringLiteral("Tab-delimited text files should have either two (IN, TEXT) or three (IN, OUT, "
                          "TEXT) fields per record. IN "
                          "and OUT fields are timecodes and will be converted if the imported frame rate "
                          "differs from the document's "
                          "frame rate. Any vertical tab characters (ASCII 11) within the transcript will be "
                          "converted to end of "
                          "paragraph markers.");
}
