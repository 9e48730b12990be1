#include "formats/TabDelimitedFormat.h"

#include "formats/CaptionText.h"
#include "formats/TranscriptImporter.h"
#include "timecode/TimeTextReader.h"
#include "transcript/CaptionsDOM.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <span>

namespace {

const QChar kVerticalTab(11);
// The rows a layout is told from: enough to see it, few enough that telling it costs little
// beside the reading.
constexpr qsizetype kRowsToTell = 100;

// One row of the file: where its fields stand in the table's list of fields, and the line it
// starts on (from 1).
struct Row
{
    qsizetype first = 0;
    qsizetype count = 0;
    qsizetype line = 0;
};

// The rows of a tab-delimited text, each field a view of the text, or of the table's own copy
// where the field was quoted.
struct Table
{
    std::vector<QStringView> fields;
    std::vector<Row> rows;
    // The unquoted text of quoted fields; a deque keeps every text where it is as more come.
    std::deque<QString> unquoted;

    std::span<const QStringView> fieldsOf(const Row& row) const
    {
        return std::span<const QStringView>(fields).subspan(size_t(row.first), size_t(row.count));
    }
};

// The rows of a tab-delimited text, read as spreadsheets write it: a field that starts with a
// double quote and whose closing quote is followed by a tab, a line break or the end of the text is
// quoted. It may hold tabs and line breaks (which come in as lineEnding), and a doubled quote in it
// is one quote. Any other field, one that only starts with a quote among them, is taken as it
// stands, so files written without quoting read as they always did.
Table readRows(const QString& text, const QString& lineEnding)
{
    Table table;
    const qsizetype size = text.size();
    const QChar* const chars = text.constData();
    const auto isBreak = [&](qsizetype at) { return chars[at] == u'\r' || chars[at] == u'\n'; };
    // A break is CR LF, a lone CR or a lone LF; the position after it.
    const auto afterBreak = [&](qsizetype at) {
        return chars[at] == u'\r' && at + 1 < size && chars[at + 1] == u'\n' ? at + 2 : at + 1;
    };
    table.fields.reserve(size_t(size / 16 + 1));
    // Where a search for a closing quote once ran to the end of the text: no later field can
    // have one either, so a file of unclosed quotes is read in one pass.
    qsizetype noClosingQuoteFrom = size;
    qsizetype line = 1;
    Row row{0, 0, line};
    qsizetype i = 0;
    const auto endRow = [&] {
        row.count = qsizetype(table.fields.size()) - row.first;
        table.rows.push_back(row);
        row = Row{qsizetype(table.fields.size()), 0, line};
    };
    // A quoted field at the position, as a spreadsheet writes it, taken into the table; false
    // (nothing taken) when the field is not quoted.
    const auto takeQuoted = [&]() {
        if (i >= noClosingQuoteFrom)
            return false;
        QString value;
        qsizetype lines = 0;
        qsizetype j = i + 1;
        while (j < size) {
            if (chars[j] == u'"') {
                if (j + 1 < size && chars[j + 1] == u'"') {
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
            value += chars[j++];
        }
        if (j >= size) {
            noClosingQuoteFrom = i;
            return false;
        }
        if (j + 1 < size && chars[j + 1] != u'\t' && !isBreak(j + 1))
            return false;
        table.unquoted.push_back(std::move(value));
        table.fields.push_back(table.unquoted.back());
        line += lines;
        i = j + 1;
        return true;
    };
    while (true) {
        // At the start of a field.
        if (i >= size || chars[i] != u'"' || !takeQuoted()) {
            qsizetype end = i;
            // Tab, line feed and carriage return are the characters up to 13.
            while (end < size && (chars[end].unicode() > 13 || (chars[end] != u'\t' && !isBreak(end))))
                ++end;
            table.fields.push_back(QStringView(text).mid(i, end - i));
            i = end;
        }
        if (i >= size) {
            // A last line without a break is a row, unless nothing at all stands on it.
            if (table.fields.size() - size_t(row.first) > 1 || !table.fields.back().isEmpty())
                endRow();
            else
                table.fields.pop_back();
            break;
        }
        if (chars[i] == u'\t') {
            ++i;
            continue;
        }
        // A line break ends the row.
        i = afterBreak(i);
        ++line;
        endRow();
        if (i >= size)
            break;
    }
    return table;
}

// Where each kind of field stands in a row (-1: not there).
struct ColumnMap
{
    qsizetype in = -1;
    qsizetype out = -1;
    qsizetype duration = -1;
    qsizetype speaker = -1;
    // A participant's name, the speaker where it is given (an annotation program's tier column
    // then names the speaker where it is not).
    qsizetype participant = -1;
    qsizetype text = -1;
    // The text runs on to the row's last filled cell (the cells after the times of a layout told
    // by content), rather than standing in one column.
    bool textToEnd = false;
    // The number of a selection in a selection table, which lists each selection once per view.
    qsizetype selection = -1;
    // Times in whole milliseconds ("Begin Time - msec").
    bool inMilliseconds = false;
    bool outMilliseconds = false;
    bool durationMilliseconds = false;
    // Columns of one tier each, named by the header: a row's text is in each one it fills, and
    // the tier's name is its speaker.
    std::vector<qsizetype> tierColumns;
    QStringList tierNames;
    // Columns without a name before the times: their last filled one is the speaker.
    qsizetype labelColumns = 0;
    // The columns a header row names; cells beyond them are more than the file's columns (none
    // without a header row).
    qsizetype named = -1;
};

// The column names other programs give their time and text columns, besides the program's own:
// selection tables of sound analysis programs ("Begin Time (s)"), annotation programs' exports
// ("Begin Time - hh:mm:ss.ms", "Tier"), phonetics programs' interval tables ("tmin", "tier").
enum class Column { In, Out, Duration, Speaker, Participant, Text, Selection, Other };

// The name without its unit ("Begin Time - ss.msec", "Begin Time (s)"), and that unit.
QString nameWithoutUnit(QStringView field, QString& unit)
{
    QString name = field.trimmed().toString().toUpper();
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

Column columnOf(QStringView field, bool* milliseconds = nullptr)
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
    if (name == u"DURATION" || name == u"DUR")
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

// Whether the field is a number standing alone: a measurement, not words.
bool isNumber(QStringView field)
{
    field = field.trimmed();
    qsizetype at = 0;
    if (at < field.size() && (field[at] == u'-' || field[at] == u'+'))
        ++at;
    bool digits = false;
    bool point = false;
    for (; at < field.size(); ++at) {
        if (field[at] >= u'0' && field[at] <= u'9')
            digits = true;
        else if ((field[at] == u'.' || field[at] == u',') && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Whether a column that is neither a time nor a name is a measurement (a frequency, a power, a
// file's offset) rather than words: its filled cells are numbers, and its name carries a unit
// ("Low Freq (Hz)") or it stands in a selection table, whose every column but the annotations
// is a measurement. A selection table's "Begin File", "Begin Path" and "Delta Time" describe the
// selection too.
bool isMeasurement(QStringView name, qsizetype column, std::span<const Row> rows, const Table& table,
                   bool selectionTable)
{
    QString unit;
    const QString plain = nameWithoutUnit(name, unit);
    if (selectionTable &&
        (plain.startsWith(QStringLiteral("BEGIN ")) || plain.startsWith(QStringLiteral("END ")) ||
         plain.startsWith(QStringLiteral("DELTA ")) || plain.startsWith(QStringLiteral("FILE "))))
        return true;
    if (unit.isEmpty() && !selectionTable)
        return false;
    bool filled = false;
    for (const Row& row : rows.first(std::min(rows.size(), size_t(kRowsToTell)))) {
        const std::span<const QStringView> fields = table.fieldsOf(row);
        if (column >= qsizetype(fields.size()) || fields[size_t(column)].trimmed().isEmpty())
            continue;
        if (!isNumber(fields[size_t(column)]))
            return false;
        filled = true;
    }
    return filled;
}

// The map a header row gives, or none when the row is not a header. A row of the program's own
// column names is a header when it names the text column; a row of other names is one when it
// names a time column (a begin, an end or a duration) and none of its fields is a time. Of several
// columns of one time (in several forms) the first is read. Without a named text column the text
// is in the columns after the times that are no measurements: one column of each tier, or the
// last of them. The data rows tell which columns hold measurements.
std::optional<ColumnMap> headerColumns(std::span<const QStringView> fields, qint64 rate, const Table& table,
                                       std::span<const Row> dataRows)
{
    ColumnMap map;
    bool allKnown = true;
    qsizetype lastTime = -1;
    std::vector<qsizetype> others;
    for (qsizetype i = 0; i < qsizetype(fields.size()); ++i) {
        const QStringView field = fields[size_t(i)];
        if (TimeTextReader::readTimeField(field, rate))
            return std::nullopt;
        if (!field.trimmed().isEmpty())
            map.named = i + 1;
        bool milliseconds = false;
        switch (columnOf(field, &milliseconds)) {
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
            if (map.duration < 0) {
                map.duration = i;
                map.durationMilliseconds = milliseconds;
            }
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
            if (!field.trimmed().isEmpty())
                others.push_back(i);
            allKnown = false;
            break;
        }
    }
    if (allKnown && map.text >= 0)
        return map;
    if (map.in < 0 && map.out < 0 && map.duration < 0)
        return std::nullopt;
    if (map.text < 0) {
        qsizetype lastWords = -1;
        for (const qsizetype other : others) {
            if (other <= lastTime ||
                isMeasurement(fields[size_t(other)], other, dataRows, table, map.selection >= 0))
                continue;
            map.tierColumns.push_back(other);
            map.tierNames.append(fields[size_t(other)].trimmed().toString());
            lastWords = other;
        }
        if (map.tierColumns.size() < 2) {
            map.tierColumns.clear();
            map.tierNames.clear();
        }
        map.text = lastWords;
    }
    return map;
}

// The seconds of a time field, when it holds a time.
std::optional<double> secondsOf(QStringView field, qint64 rate)
{
    if (const std::optional<TimeCode> time = TimeTextReader::readTimeField(field, rate))
        return time->getSeconds();
    return std::nullopt;
}

// What the content of rows without a header row tells of their columns.
struct Layout
{
    // The columns, where the rows show another program's layout; none for the program's own
    // layout (IN, OUT, SPEAKER, TRANSCRIPT by their places).
    std::optional<ColumnMap> columns;
    // Whether some column holds a time in every row.
    bool timeColumn = false;
    // Why the rows cannot be read: they hold time columns whose meaning they do not show. Empty
    // when they can.
    QString cannotTell;
};

// Whether the second of two time columns lies before the first in most rows (and in more than
// one): then they are no begin and end, but a time and a duration.
bool secondMostlyBefore(const std::vector<double>& first, const std::vector<double>& second)
{
    qsizetype before = 0;
    for (size_t r = 0; r < first.size(); ++r)
        before += second[r] < first[r] ? 1 : 0;
    return before > 1 && 2 * before > qsizetype(first.size());
}

const QString& durationCannotBeTold()
{
    static const QString text = QStringLiteral(
        "Its lines hold two times of which the second lies before the first in most lines: they are "
        "no begin and end, but a begin or an end with a duration, which the lines do not tell. A "
        "header line naming the columns (IN, OUT, DURATION, SPEAKER, TRANSCRIPT) tells them; nothing "
        "was imported.");
    return text;
}

// How rows without a header row hold their columns, told by their content, for the layouts other
// programs write: names before the times (an annotation program's tier and participant), one time
// in several forms side by side (a timecode and seconds), begin, end and duration. The program's
// own layout is a time first and at most one more after it.
Layout contentColumns(std::span<const Row> rows, const Table& table, qint64 rate)
{
    Layout layout;
    const qsizetype count = std::min<qsizetype>(qsizetype(rows.size()), kRowsToTell);
    if (count == 0)
        return layout;
    qsizetype width = 0;
    for (qsizetype r = 0; r < count; ++r)
        width = std::max(width, rows[size_t(r)].count);
    // The seconds of every column that holds a time in every row.
    std::vector<std::vector<double>> seconds(static_cast<size_t>(width));
    const auto timeColumn = [&](qsizetype c) {
        std::vector<double> column;
        for (qsizetype r = 0; r < count; ++r) {
            const std::span<const QStringView> fields = table.fieldsOf(rows[size_t(r)]);
            const std::optional<double> time =
                c < qsizetype(fields.size()) ? secondsOf(fields[size_t(c)], rate) : std::nullopt;
            if (!time)
                return false;
            column.push_back(*time);
        }
        seconds[size_t(c)] = std::move(column);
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
    if (first == 0 && end <= 2) {
        // The program's own layout: IN, and OUT where the row has a third field.
        if (end == 2 && secondMostlyBefore(seconds[0], seconds[1]))
            layout.cannotTell = durationCannotBeTold();
        return layout;
    }
    // Columns before the times hold names; one that holds only digits and a time's punctuation is
    // a time that could not be read, in the program's own layout.
    static const QRegularExpression brokenTime(QStringLiteral("^\\s*[-+]?[\\d:.,; ]*\\d[\\d:.,; ]*\\s*$"));
    for (qsizetype r = 0; r < count; ++r) {
        const std::span<const QStringView> fields = table.fieldsOf(rows[size_t(r)]);
        for (qsizetype c = 0; c < first && c < qsizetype(fields.size()); ++c) {
            if (brokenTime.match(fields[size_t(c)]).hasMatch())
                return layout;
        }
    }
    // Side by side columns of equal times are one time in several forms.
    constexpr double kSame = 0.0015;
    const auto same = [&](const std::vector<double>& a, const std::vector<double>& b) {
        for (qsizetype r = 0; r < count; ++r) {
            if (std::abs(a[size_t(r)] - b[size_t(r)]) > kSame)
                return false;
        }
        return true;
    };
    std::vector<qsizetype> times{first};
    for (qsizetype c = first + 1; c < end; ++c) {
        if (!same(seconds[size_t(c)], seconds[size_t(c - 1)]))
            times.push_back(c);
    }
    static const QString severalTimes = QStringLiteral(
        "Its lines hold times in several columns that are neither one time in several forms nor a begin, "
        "an end and a duration. A header line naming the columns (IN, OUT, SPEAKER, TRANSCRIPT) tells "
        "them; nothing was imported.");
    if (times.size() > 3) {
        layout.cannotTell = severalTimes;
        return layout;
    }
    if (times.size() == 3) {
        for (qsizetype r = 0; r < count; ++r) {
            const auto at = [&](size_t t) { return seconds[size_t(times[t])][size_t(r)]; };
            if (std::abs(at(1) - at(0) - at(2)) > 2 * kSame) {
                layout.cannotTell = severalTimes;
                return layout;
            }
        }
    }
    if (times.size() == 2 && secondMostlyBefore(seconds[size_t(times[0])], seconds[size_t(times[1])])) {
        layout.cannotTell = durationCannotBeTold();
        return layout;
    }
    ColumnMap map;
    map.in = times[0];
    if (times.size() >= 2)
        map.out = times[1];
    map.labelColumns = first;
    if (width > end) {
        map.text = end;
        map.textToEnd = true;
    } else if (first > 0) {
        // Nothing after the times: the text stands before them.
        map.text = first - 1;
        map.labelColumns = first - 1;
    }
    layout.columns = map;
    return layout;
}

// A time read from a column of whole milliseconds, which reads as seconds.
std::optional<TimeCode> fromMilliseconds(const std::optional<TimeCode>& time, QStringView field)
{
    if (!time || field.contains(u':') || time->base() > std::numeric_limits<qint64>::max() / 1000)
        return time;
    TimeCode scaled(time->units(), time->base() * 1000);
    scaled.setSource(time->getSource());
    return scaled;
}

// A field's text with each character 11 as a line break. Without one, the text is the field's own
// characters, not copied: the records that hold it are written out while the file's text (or the
// table's copy of a quoted field) is still there, and a hundred thousand rows would otherwise
// make as many copies.
QString fieldText(QStringView field)
{
    if (!field.contains(kVerticalTab))
        return QString::fromRawData(field.data(), field.size());
    QString decoded = field.toString();
    decoded.replace(kVerticalTab, BaseTextFormat::platformLineEnding());
    return decoded;
}

// A text made of several fields, with each character 11 as a line break.
QString decodedText(QString text)
{
    if (text.contains(kVerticalTab))
        text.replace(kVerticalTab, BaseTextFormat::platformLineEnding());
    return text;
}

// The cells from the first to the last filled one, joined by tabs as they stood; none filled
// gives an empty text.
QString joinedCells(std::span<const QStringView> cells)
{
    qsizetype last = qsizetype(cells.size()) - 1;
    while (last >= 0 && cells[size_t(last)].trimmed().isEmpty())
        --last;
    QString joined;
    for (qsizetype c = 0; c <= last; ++c) {
        if (c > 0)
            joined += u'\t';
        joined += cells[size_t(c)];
    }
    return joined;
}

// Spreadsheets save a column that some cell once touched as an empty last field on every row:
// such a column, empty in every row that reaches it, is no column. The rows lose it, unless it
// would leave a column of times as the text (the rows then hold an IN and an OUT and no text).
void dropEmptyLastColumns(std::vector<Row>& rows, const Table& table, qint64 rate)
{
    while (true) {
        qsizetype width = 0;
        for (const Row& row : rows)
            width = std::max(width, row.count);
        if (width <= 2)
            return;
        bool empty = true;
        bool timesBefore = true;
        for (const Row& row : rows) {
            if (row.count != width)
                continue;
            const std::span<const QStringView> fields = table.fieldsOf(row);
            empty = empty && fields[size_t(width - 1)].trimmed().isEmpty();
            timesBefore = timesBefore && TimeTextReader::readTimeField(fields[size_t(width - 2)], rate);
            if (!empty)
                return;
        }
        if (width == 3 && timesBefore)
            return;
        for (Row& row : rows) {
            if (row.count == width)
                --row.count;
        }
    }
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
    const Table table = readRows(text, platformLineEnding());
    std::vector<Row> rows;
    rows.reserve(table.rows.size());
    bool anyTab = false;
    for (const Row& row : table.rows) {
        if (row.count < 2)
            continue;
        anyTab = true;
        // A sound editor's label file carries the frequency range of the label before on a line
        // of its own, marked by a backslash in the time column.
        if (table.fields[size_t(row.first)] == u"\\")
            continue;
        rows.push_back(row);
    }
    dropEmptyLastColumns(rows, table, rate);
    std::optional<ColumnMap> columns;
    bool headerRow = false;
    QString cannotTell;
    if (!rows.empty()) {
        const std::span<const Row> dataRows = std::span<const Row>(rows).subspan(1);
        columns = headerColumns(table.fieldsOf(rows.front()), rate, table, dataRows);
        headerRow = columns.has_value();
        if (!columns) {
            // A first row without a time above rows with a column of times is a header row, in
            // names this reader does not know: never a record.
            const std::span<const QStringView> first = table.fieldsOf(rows.front());
            const bool timeless = std::none_of(first.begin(), first.end(), [&](QStringView field) {
                return secondsOf(field, rate).has_value();
            });
            Layout layout = contentColumns(dataRows, table, rate);
            if (timeless && layout.timeColumn)
                headerRow = true;
            else
                layout = contentColumns(rows, table, rate);
            columns = layout.columns;
            cannotTell = layout.cannotTell;
        }
    }
    if (!cannotTell.isEmpty()) {
        setError(QStringLiteral("The columns of the tab-delimited file could not be told apart."),
                 cannotTell);
        return QString();
    }
    const std::span<const Row> records = std::span<const Row>(rows).subspan(headerRow ? 1 : 0);
    // What two digits after the seconds mean is one choice for all the file's times.
    std::vector<TranscriptImporter::TimeField> timeFields;
    timeFields.reserve(records.size() * 2);
    for (const Row& row : records) {
        const std::span<const QStringView> fields = table.fieldsOf(row);
        const auto add = [&](qsizetype column) {
            if (column >= 0 && column < qsizetype(fields.size()))
                timeFields.push_back({fields[size_t(column)], row.line});
        };
        if (columns) {
            add(columns->in);
            add(columns->out);
            add(columns->duration);
        } else {
            add(0);
            if (fields.size() >= 3)
                add(1);
        }
    }
    importer.chooseTwoDigitReading(timeFields);
    if (columns && columns->duration >= 0 && columns->in < 0 && columns->out < 0)
        importer.noteMissingColumns(QStringLiteral("The file's columns give durations but no begin or end "
                                                   "times; its records came in without times."));
    else if (columns && columns->in < 0 && columns->out >= 0 && columns->duration < 0)
        importer.noteMissingColumns(QStringLiteral("The file's columns give no begin times; its records "
                                                   "came in with their end times only."));

    std::vector<TimeRecord> result;
    result.reserve(records.size());
    QStringList selections;
    for (const Row& row : records) {
        const std::span<const QStringView> fields = table.fieldsOf(row);
        const qsizetype n = qsizetype(fields.size());
        TimeRecord record;
        if (!columns) {
            record.timeIN = importer.parseTimeCode(fields[0], row.line);
            if (n >= 3)
                record.timeOUT = importer.parseTimeCode(fields[1], row.line);
            if (n >= 4)
                record.speaker = fieldText(fields[2]);
            // Cells beyond the four columns stay with the text.
            if (n >= 5 && !joinedCells(fields.subspan(4)).isEmpty()) {
                importer.noteExtraCells(fields[4], row.line);
                record.text = decodedText(joinedCells(fields.subspan(3)));
            } else {
                record.text = fieldText(fields[size_t(n >= 4 ? 3 : n - 1)]);
            }
            importer.checkRecordTimes(record, row.line);
            result.push_back(std::move(record));
            continue;
        }
        const ColumnMap& map = *columns;
        const auto field = [&](qsizetype i) { return i >= 0 && i < n ? fields[size_t(i)] : QStringView(); };
        if (map.selection >= 0) {
            const QString selection = field(map.selection).trimmed().toString();
            if (!selection.isEmpty() && selections.contains(selection))
                continue;
            selections.append(selection);
        }
        const auto timeOf = [&](qsizetype column, bool milliseconds) {
            std::optional<TimeCode> time = importer.parseTimeCode(field(column), row.line);
            return milliseconds ? fromMilliseconds(time, field(column)) : time;
        };
        record.timeIN = timeOf(map.in, map.inMilliseconds);
        record.timeOUT = timeOf(map.out, map.outMilliseconds);
        const std::optional<TimeCode> duration = timeOf(map.duration, map.durationMilliseconds);
        // A begin or an end with a duration gives the other.
        if (duration && record.timeOUT && !record.timeIN) {
            record.timeIN = *record.timeOUT;
            record.timeIN->subtract(*duration);
        } else if (duration && record.timeIN && !record.timeOUT) {
            record.timeOUT = *record.timeIN;
            record.timeOUT->add(*duration);
        }
        // A participant's name where it is given, else the speaker or tier column, else the
        // last filled name before the times.
        QStringView speaker = field(map.participant);
        if (speaker.trimmed().isEmpty())
            speaker = field(map.speaker);
        for (qsizetype label = map.labelColumns - 1; speaker.trimmed().isEmpty() && label >= 0; --label)
            speaker = field(label);
        record.speaker = speaker.trimmed().isEmpty() ? QString() : fieldText(speaker);
        // The text of one column, or of several joined.
        std::optional<QString> joined;
        if (map.textToEnd)
            joined = map.text < n ? joinedCells(fields.subspan(size_t(map.text))) : QString();
        // Cells beyond the columns the header names stay with the text.
        if (map.named >= 0 && n > map.named) {
            const QString extra = joinedCells(fields.subspan(size_t(map.named)));
            if (!extra.isEmpty()) {
                importer.noteExtraCells(fields[size_t(map.named)], row.line);
                joined = joined.value_or(field(map.text).toString()) + u'\t' + extra;
            }
        }
        importer.checkRecordTimes(record, row.line);
        // One record for each tier the row fills, with the tier's name where no speaker is given.
        bool filledTier = false;
        for (size_t tier = 0; tier < map.tierColumns.size(); ++tier) {
            const QStringView cell = field(map.tierColumns[tier]);
            if (cell.isEmpty())
                continue;
            TimeRecord tierRecord = record;
            if (tierRecord.speaker.isEmpty())
                tierRecord.speaker = map.tierNames[qsizetype(tier)];
            tierRecord.text = fieldText(cell);
            result.push_back(std::move(tierRecord));
            filledTier = true;
        }
        if (filledTier)
            continue;
        record.text = joined ? decodedText(*joined) : fieldText(field(map.text));
        result.push_back(std::move(record));
    }
    if (result.empty()) {
        importer.noteNothingFound(QStringLiteral("The file holds no tab-delimited records."),
                                  anyTab ? QStringLiteral("It holds no line of fields after its header line.")
                                         : QStringLiteral("No line of it holds fields separated by tabs."));
    }
    return importer.exportArrayToString(result);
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
