#include "formats/TabDelimitedFormat.h"

#include "formats/CaptionText.h"
#include "formats/TranscriptImporter.h"
#include "timecode/TimeTextReader.h"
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
    // The number of a selection in a selection table, which lists each selection once per view.
    qsizetype selection = -1;
};

// The column names other programs give their time and text columns, besides the program's own:
// selection tables of sound analysis programs ("Begin Time (s)"), annotation and label exports.
enum class Column { In, Out, Duration, Speaker, Text, Selection, Other };

Column columnOf(const QString& field)
{
    static const QStringList in{QStringLiteral("IN"),         QStringLiteral("BEGIN TIME (S)"),
                                QStringLiteral("BEGIN TIME"), QStringLiteral("BEGIN"),
                                QStringLiteral("START TIME"), QStringLiteral("START")};
    static const QStringList out{QStringLiteral("OUT"), QStringLiteral("END TIME (S)"),
                                 QStringLiteral("END TIME"), QStringLiteral("END"), QStringLiteral("STOP")};
    static const QStringList text{QStringLiteral("TRANSCRIPT"), QStringLiteral("ANNOTATION"),
                                  QStringLiteral("TEXT"), QStringLiteral("LABEL")};
    const QString name = field.trimmed().toUpper();
    if (in.contains(name))
        return Column::In;
    if (out.contains(name))
        return Column::Out;
    if (name == u"DURATION")
        return Column::Duration;
    if (name == u"SPEAKER")
        return Column::Speaker;
    if (text.contains(name))
        return Column::Text;
    if (name == u"SELECTION")
        return Column::Selection;
    return Column::Other;
}

// The map a header row gives, or none when the row is not a header. A row of the program's own
// column names is a header when it names the text column; a row of other names is one when it
// names a begin-time column and none of its fields is a time. Without a named text column the
// text is the last column that is not a time.
std::optional<ColumnMap> headerColumns(const QStringList& fields, qint64 rate)
{
    ColumnMap map;
    bool allKnown = true;
    qsizetype lastOther = -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (TimeTextReader::readTimeField(fields[i], rate))
            return std::nullopt;
        switch (columnOf(fields[i])) {
        case Column::In:
            map.in = i;
            break;
        case Column::Out:
            map.out = i;
            break;
        case Column::Duration:
            break;
        case Column::Speaker:
            map.speaker = i;
            break;
        case Column::Text:
            map.text = i;
            break;
        case Column::Selection:
            map.selection = i;
            allKnown = false;
            break;
        case Column::Other:
            lastOther = i;
            allKnown = false;
            break;
        }
    }
    if (allKnown && map.text >= 0)
        return map;
    if (map.in < 0)
        return std::nullopt;
    if (map.text < 0)
        map.text = lastOther;
    return map;
}

// One row of the file: its fields and the line it starts on (from 1).
struct Row
{
    QStringList fields;
    qsizetype line = 0;
};

// The rows of a tab-delimited text, read as spreadsheets write it: a field that starts with a
// double quote and whose closing quote is followed by a tab, a line break or the end of the text is
// quoted. It may hold tabs and line breaks (which come in as lineEnding), and a doubled quote in it
// is one quote. Any other field, one that only starts with a quote among them, is taken as it
// stands, so files written without quoting read as they always did.
std::vector<Row> readRows(const QString& text, const QString& lineEnding)
{
    std::vector<Row> rows;
    const qsizetype size = text.size();
    const auto isBreak = [&](qsizetype at) { return text[at] == u'\r' || text[at] == u'\n'; };
    // A break is CR LF, a lone CR or a lone LF; the position after it.
    const auto afterBreak = [&](qsizetype at) {
        return text[at] == u'\r' && at + 1 < size && text[at + 1] == u'\n' ? at + 2 : at + 1;
    };
    // Where a search for a closing quote once ran to the end of the text: no later field can
    // have one either, so a file of unclosed quotes is read in one pass.
    qsizetype noClosingQuoteFrom = size;
    qsizetype line = 1;
    Row row{{}, line};
    QString field;
    qsizetype i = 0;
    bool fieldStart = true;
    while (i < size) {
        if (fieldStart && text[i] == u'"' && i < noClosingQuoteFrom) {
            QString value;
            qsizetype lines = 0;
            qsizetype j = i + 1;
            while (j < size) {
                if (text[j] == u'"') {
                    if (j + 1 < size && text[j + 1] == u'"') {
                        value += u'"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (isBreak(j)) {
                    value += lineEnding;
                    ++lines;
                    j = afterBreak(j);
                    continue;
                }
                value += text[j++];
            }
            if (j >= size)
                noClosingQuoteFrom = i;
            else if (j + 1 == size || text[j + 1] == u'\t' || isBreak(j + 1)) {
                field = value;
                line += lines;
                i = j + 1;
                fieldStart = false;
                continue;
            }
        }
        fieldStart = false;
        if (text[i] == u'\t') {
            row.fields.append(field);
            field.clear();
            fieldStart = true;
            ++i;
        } else if (isBreak(i)) {
            row.fields.append(field);
            field.clear();
            rows.push_back(std::move(row));
            row = Row{{}, ++line};
            fieldStart = true;
            i = afterBreak(i);
        } else {
            qsizetype end = i + 1;
            while (end < size && text[end] != u'\t' && !isBreak(end))
                ++end;
            field += QStringView(text).mid(i, end - i);
            i = end;
        }
    }
    if (!fieldStart || !row.fields.isEmpty()) {
        row.fields.append(field);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A field as spreadsheets quote it: in double quotes, with every quote doubled, when it holds a
// tab or a line break or starts with a quote (a reader would otherwise take it for a quoted field
// and run on into the next ones); as it is otherwise.
QString quoted(const QString& field)
{
    if (!field.startsWith(u'"') && !field.contains(u'\t') && !field.contains(u'\r') && !field.contains(u'\n'))
        return field;
    QString doubled = field;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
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
            fields.append(quoted(encodeText(record.speaker)));
        fields.append(quoted(encodeText(record.text)));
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

QString TabDelimitedFormat::importText(TranscriptImporter& importer, const QString& text)
{
    std::vector<TimeRecord> records;
    std::optional<ColumnMap> columns;
    QStringList selections;
    bool first = true;
    bool anyTab = false;
    for (const Row& row : readRows(text, platformLineEnding())) {
        const QStringList& fields = row.fields;
        const qsizetype n = fields.size();
        if (n < 2)
            continue;
        anyTab = true;
        // A sound editor's label file carries the frequency range of the label before on a line
        // of its own, marked by a backslash in the time column.
        if (fields[0] == u"\\")
            continue;
        if (first) {
            first = false;
            columns = headerColumns(fields, importer.getImportedFrameRate());
            if (columns)
                continue;
        }
        TimeRecord record;
        if (columns) {
            const auto field = [&](qsizetype at) { return at >= 0 && at < n ? fields[at] : QString(); };
            if (columns->selection >= 0) {
                const QString selection = field(columns->selection).trimmed();
                if (!selection.isEmpty() && selections.contains(selection))
                    continue;
                selections.append(selection);
            }
            record.timeIN = importer.parseTimeCode(field(columns->in), row.line);
            record.timeOUT = importer.parseTimeCode(field(columns->out), row.line);
            record.speaker = decodeText(field(columns->speaker));
            record.text = decodeText(field(columns->text));
        } else {
            record.timeIN = importer.parseTimeCode(fields[0], row.line);
            if (n >= 3)
                record.timeOUT = importer.parseTimeCode(fields[1], row.line);
            if (n >= 4)
                record.speaker = decodeText(fields[2]);
            record.text = decodeText(fields[n - 1]);
        }
        records.push_back(std::move(record));
    }
    if (records.empty()) {
        importer.noteNothingFound(QStringLiteral("The file holds no tab-delimited records."),
                                  anyTab ? QStringLiteral("It holds no line of fields after its header line.")
                                         : QStringLiteral("No line of it holds fields separated by tabs."));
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
