#include "formats/TabDelimitedFormat.h"

#include "formats/CaptionText.h"
#include "formats/TranscriptImporter.h"
#include "timecode/TimeTextReader.h"
#include "transcript/CaptionsDOM.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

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
    // A participant's name, the speaker where it is given (an annotation program's tier column
    // then names the speaker where it is not).
    qsizetype participant = -1;
    qsizetype text = -1;
    // The number of a selection in a selection table, which lists each selection once per view.
    qsizetype selection = -1;
    // Times in whole milliseconds ("Begin Time - msec").
    bool inMilliseconds = false;
    bool outMilliseconds = false;
    // Columns of one tier each, named by the header: a row's text is in the one it fills, and the
    // tier's name is its speaker.
    std::vector<qsizetype> tierColumns;
    QStringList tierNames;
    // Columns without a name before the times: their last filled one is the speaker.
    qsizetype labelColumns = 0;
};

// The column names other programs give their time and text columns, besides the program's own:
// selection tables of sound analysis programs ("Begin Time (s)"), annotation programs' exports
// ("Begin Time - hh:mm:ss.ms", "Tier"), phonetics programs' interval tables ("tmin", "tier").
enum class Column { In, Out, Duration, Speaker, Participant, Text, Selection, Other };

// The name without its unit ("Begin Time - ss.msec", "Begin Time (s)"), and that unit.
QString nameWithoutUnit(const QString& field, QString& unit)
{
    QString name = field.trimmed().toUpper();
    const qsizetype dash = name.indexOf(QStringLiteral(" - "));
    if (dash > 0) {
        unit = name.mid(dash + 3).trimmed();
        return name.left(dash).trimmed();
    }
    if (name.endsWith(u')')) {
        const qsizetype open = name.lastIndexOf(QStringLiteral(" ("));
        if (open > 0) {
            unit = name.mid(open + 2, name.size() - open - 3).trimmed();
            return name.left(open).trimmed();
        }
    }
    unit.clear();
    return name;
}

Column columnOf(const QString& field, bool* milliseconds = nullptr)
{
    static const QStringList in{QStringLiteral("IN"),    QStringLiteral("BEGIN TIME"),
                                QStringLiteral("BEGIN"), QStringLiteral("START TIME"),
                                QStringLiteral("START"), QStringLiteral("TMIN")};
    static const QStringList out{QStringLiteral("OUT"), QStringLiteral("END TIME"), QStringLiteral("END"),
                                 QStringLiteral("STOP"), QStringLiteral("TMAX")};
    static const QStringList text{QStringLiteral("TRANSCRIPT"), QStringLiteral("ANNOTATION"),
                                  QStringLiteral("TEXT"), QStringLiteral("LABEL")};
    QString unit;
    const QString name = nameWithoutUnit(field, unit);
    if (milliseconds != nullptr)
        *milliseconds = unit == u"MSEC" || unit == u"MS";
    if (in.contains(name))
        return Column::In;
    if (out.contains(name))
        return Column::Out;
    if (name == u"DURATION")
        return Column::Duration;
    if (name == u"SPEAKER" || name == u"TIER")
        return Column::Speaker;
    if (name == u"PARTICIPANT")
        return Column::Participant;
    if (text.contains(name))
        return Column::Text;
    if (name == u"SELECTION")
        return Column::Selection;
    return Column::Other;
}

// The map a header row gives, or none when the row is not a header. A row of the program's own
// column names is a header when it names the text column; a row of other names is one when it
// names a begin-time column and none of its fields is a time. Of several columns of one time (in
// several forms) the first is read. Without a named text column the text is in the columns after
// the times: one column of each tier, or the last column that is not a time.
std::optional<ColumnMap> headerColumns(const QStringList& fields, qint64 rate)
{
    ColumnMap map;
    bool allKnown = true;
    qsizetype lastOther = -1;
    qsizetype lastTime = -1;
    std::vector<qsizetype> others;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (TimeTextReader::readTimeField(fields[i], rate))
            return std::nullopt;
        bool milliseconds = false;
        switch (columnOf(fields[i], &milliseconds)) {
        case Column::In:
            if (map.in < 0) {
                map.in = i;
                map.inMilliseconds = milliseconds;
            }
            lastTime = i;
            break;
        case Column::Out:
            if (map.out < 0) {
                map.out = i;
                map.outMilliseconds = milliseconds;
            }
            lastTime = i;
            break;
        case Column::Duration:
            lastTime = i;
            break;
        case Column::Speaker:
            if (map.speaker < 0)
                map.speaker = i;
            break;
        case Column::Participant:
            map.participant = i;
            allKnown = false;
            break;
        case Column::Text:
            map.text = i;
            break;
        case Column::Selection:
            map.selection = i;
            allKnown = false;
            break;
        case Column::Other:
            // An annotation program ends its header row with a tab: a last field without a name.
            if (!fields[i].trimmed().isEmpty()) {
                lastOther = i;
                others.push_back(i);
            }
            allKnown = false;
            break;
        }
    }
    if (allKnown && map.text >= 0)
        return map;
    if (map.in < 0)
        return std::nullopt;
    if (map.text < 0) {
        for (const qsizetype other : others) {
            if (other > lastTime) {
                map.tierColumns.push_back(other);
                map.tierNames.append(fields[other].trimmed());
            }
        }
        if (map.tierColumns.size() < 2)
            map.tierColumns.clear();
        map.text = lastOther;
    }
    return map;
}

// The seconds of a time field, when it holds a time.
std::optional<double> secondsOf(const QString& field, qint64 rate)
{
    if (const std::optional<TimeCode> time = TimeTextReader::readTimeField(field, rate))
        return time->getSeconds();
    return std::nullopt;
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

// The rows a layout is told from: enough to see it, few enough that telling it costs little
// beside the reading.
constexpr qsizetype kRowsToTell = 100;

// What the content of rows without a header row tells of their columns.
struct Layout
{
    // The columns, where the rows show another program's layout; none for the program's own
    // layout (IN, OUT, SPEAKER, TRANSCRIPT by their places).
    std::optional<ColumnMap> columns;
    // Whether some column holds a time in every row.
    bool timeColumn = false;
    // Whether the rows hold time columns whose meaning they do not show.
    bool cannotTell = false;
};

// How rows without a header row hold their columns, told by their content, for the layouts other
// programs write: names before the times (an annotation program's tier and participant), one time
// in several forms side by side (a timecode and seconds), begin, end and duration. The program's
// own layout is a time first and at most one more after it.
Layout contentColumns(std::span<const Row* const> rows, qint64 rate)
{
    Layout layout;
    const qsizetype count = std::min<qsizetype>(qsizetype(rows.size()), kRowsToTell);
    if (count == 0)
        return layout;
    qsizetype width = 0;
    for (qsizetype r = 0; r < count; ++r)
        width = std::max(width, rows[r]->fields.size());
    // The seconds of every column that holds a time in every row.
    std::vector<std::vector<double>> seconds(width);
    const auto timeColumn = [&](qsizetype c) {
        std::vector<double> column;
        for (qsizetype r = 0; r < count; ++r) {
            const QStringList& fields = rows[r]->fields;
            const std::optional<double> time = c < fields.size() ? secondsOf(fields[c], rate) : std::nullopt;
            if (!time)
                return false;
            column.push_back(*time);
        }
        seconds[c] = std::move(column);
        return true;
    };
    qsizetype first = 0;
    while (first < width && !timeColumn(first))
        ++first;
    if (first == width)
        return layout;
    layout.timeColumn = true;
    qsizetype end = first + 1;
    while (end < width && timeColumn(end))
        ++end;
    // A last column of numbers is the text (a count, a number said), as in the program's own layout.
    if (end == width && end - first >= 2)
        --end;
    if (first == 0 && end <= 2)
        return layout;
    // Columns before the times hold names; one that holds only digits and a time's punctuation is
    // a time that could not be read, in the program's own layout.
    static const QRegularExpression brokenTime(QStringLiteral("^\\s*[-+]?[\\d:.,;]*\\d[\\d:.,;]*\\s*$"));
    for (qsizetype r = 0; r < count; ++r) {
        const QStringList& fields = rows[r]->fields;
        for (qsizetype c = 0; c < first && c < fields.size(); ++c) {
            if (brokenTime.match(fields[c]).hasMatch())
                return layout;
        }
    }
    // Side by side columns of equal times are one time in several forms.
    constexpr double kSame = 0.0015;
    const auto same = [&](const std::vector<double>& a, const std::vector<double>& b) {
        for (qsizetype r = 0; r < count; ++r) {
            if (std::abs(a[r] - b[r]) > kSame)
                return false;
        }
        return true;
    };
    std::vector<qsizetype> times{first};
    for (qsizetype c = first + 1; c < end; ++c) {
        if (!same(seconds[c], seconds[c - 1]))
            times.push_back(c);
    }
    if (times.size() > 3) {
        layout.cannotTell = true;
        return layout;
    }
    if (times.size() == 3) {
        for (qsizetype r = 0; r < count; ++r) {
            if (std::abs(seconds[times[1]][r] - seconds[times[0]][r] - seconds[times[2]][r]) > 2 * kSame) {
                layout.cannotTell = true;
                return layout;
            }
        }
    }
    ColumnMap map;
    map.in = times[0];
    if (times.size() >= 2)
        map.out = times[1];
    map.labelColumns = first;
    if (width > end) {
        map.text = width - 1;
    } else if (first > 0) {
        // Nothing after the times: the text stands before them.
        map.text = first - 1;
        map.labelColumns = first - 1;
    }
    layout.columns = map;
    return layout;
}

// A time read from a column of whole milliseconds, which reads as seconds.
std::optional<TimeCode> fromMilliseconds(const std::optional<TimeCode>& time, const QString& field)
{
    if (!time || field.contains(u':') || time->base() > std::numeric_limits<qint64>::max() / 1000)
        return time;
    TimeCode scaled(time->units(), time->base() * 1000);
    scaled.setSource(time->getSource());
    return scaled;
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
    const qint64 rate = importer.getImportedFrameRate();
    const std::vector<Row> allRows = readRows(text, platformLineEnding());
    std::vector<const Row*> rows;
    bool anyTab = false;
    for (const Row& row : allRows) {
        if (row.fields.size() < 2)
            continue;
        anyTab = true;
        // A sound editor's label file carries the frequency range of the label before on a line
        // of its own, marked by a backslash in the time column.
        if (row.fields[0] == u"\\")
            continue;
        rows.push_back(&row);
    }
    std::optional<ColumnMap> columns;
    bool headerRow = false;
    bool cannotTell = false;
    if (!rows.empty()) {
        columns = headerColumns(rows.front()->fields, rate);
        headerRow = columns.has_value();
        if (!columns) {
            // A first row without a time above rows with a column of times is a header row, in
            // names this reader does not know: never a record.
            const bool timeless =
                std::none_of(rows.front()->fields.begin(), rows.front()->fields.end(),
                             [&](const QString& field) { return secondsOf(field, rate).has_value(); });
            Layout layout = contentColumns(std::span<const Row* const>(rows).subspan(1), rate);
            if (timeless && layout.timeColumn)
                headerRow = true;
            else
                layout = contentColumns(rows, rate);
            columns = layout.columns;
            cannotTell = layout.cannotTell;
        }
    }
    if (cannotTell) {
        setError(
            QStringLiteral("The columns of the tab-delimited file could not be told apart."),
            QStringLiteral("Its lines hold times in several columns that are neither one time in several "
                           "forms nor a begin, an end and a duration. A header line naming the columns "
                           "(IN, OUT, SPEAKER, TRANSCRIPT) tells them; nothing was imported."));
        return QString();
    }
    std::vector<TimeRecord> records;
    QStringList selections;
    for (qsizetype at = headerRow ? 1 : 0; at < qsizetype(rows.size()); ++at) {
        const Row& row = *rows[at];
        const QStringList& fields = row.fields;
        const qsizetype n = fields.size();
        TimeRecord record;
        if (columns) {
            const auto field = [&](qsizetype i) { return i >= 0 && i < n ? fields[i] : QString(); };
            if (columns->selection >= 0) {
                const QString selection = field(columns->selection).trimmed();
                if (!selection.isEmpty() && selections.contains(selection))
                    continue;
                selections.append(selection);
            }
            record.timeIN = importer.parseTimeCode(field(columns->in), row.line);
            record.timeOUT = importer.parseTimeCode(field(columns->out), row.line);
            if (columns->inMilliseconds)
                record.timeIN = fromMilliseconds(record.timeIN, field(columns->in));
            if (columns->outMilliseconds)
                record.timeOUT = fromMilliseconds(record.timeOUT, field(columns->out));
            // A participant's name where it is given, else the speaker or tier column, else the
            // last filled name before the times.
            QString speaker = field(columns->participant);
            if (speaker.trimmed().isEmpty())
                speaker = field(columns->speaker);
            for (qsizetype label = columns->labelColumns - 1; speaker.trimmed().isEmpty() && label >= 0;
                 --label)
                speaker = field(label);
            QString words = field(columns->text);
            for (size_t tier = 0; tier < columns->tierColumns.size(); ++tier) {
                if (!field(columns->tierColumns[tier]).isEmpty()) {
                    words = field(columns->tierColumns[tier]);
                    if (speaker.trimmed().isEmpty())
                        speaker = columns->tierNames[qsizetype(tier)];
                    break;
                }
            }
            record.speaker = decodeText(speaker.trimmed().isEmpty() ? QString() : speaker);
            record.text = decodeText(words);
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
