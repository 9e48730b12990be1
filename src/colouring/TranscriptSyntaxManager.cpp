#include "colouring/TranscriptSyntaxManager.h"

#include "colouring/SyntaxField.h"
#include "colouring/TranscriptSyntaxHost.h"
#include "core/Logger.h"
#include "document/TranscriptDocument.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptDOMHolder.h"
#include "transcript/TranscriptParser.h"

#include <QSize>
#include <QStringList>

#include <algorithm>

TranscriptSyntaxManager::TranscriptSyntaxManager(SyntaxField& field, TranscriptSyntaxHost& window)
    : SyntaxManager(field), mWindow(window)
{
    threadType = PreemptiveThread;
}

TranscriptSyntaxManager::~TranscriptSyntaxManager()
{
    // The worker runs this class's hooks: it must have returned before the members go.
    stopWorker();
}

TranscriptSyntaxManager::Snapshot TranscriptSyntaxManager::readSettings() const
{
    const TranscriptDocument& document = mWindow.getDocument();
    const AppPreferences& preferences = InstalledPreferences::get();
    Snapshot settings;
    settings.allowUnbracketed = document.timecodeAllowUnbracketed();
    settings.frameRate = document.timecodeFPS();
    settings.timecodeColor = preferences.timecodeColor();
    settings.timecodeColoring = preferences.timecodeColoring();
    return settings;
}

void TranscriptSyntaxManager::configure(TranscriptParser& parser, const Snapshot& settings)
{
    parser.recognizeUnbracketedTimeCodes = settings.allowUnbracketed;
    parser.frameRate = settings.frameRate;
    parser.parseTextRuns = true;
}

void TranscriptSyntaxManager::parseFieldPrep()
{
    mSnapshot = readSettings();
    mSnapshot.holder = mWindow.domHolder();
    mSnapshot.version = currentVersion();
}

qint64 TranscriptSyntaxManager::settingsKey(const Snapshot& settings)
{
    return settings.frameRate * 2 + (settings.allowUnbracketed ? 1 : 0);
}

bool TranscriptSyntaxManager::makeIndexCurrent()
{
    const std::shared_ptr<TranscriptDOMHolder> holder = mWindow.domHolder();
    const quint64 version = currentVersion();
    if (holder == nullptr || version == 0)
        return false;
    quint64 heldVersion = 0;
    qint64 heldSettings = 0;
    const std::shared_ptr<const TranscriptDOM> held = holder->current(heldVersion, heldSettings);
    const Snapshot settings = readSettings();
    if (held == nullptr || heldVersion == 0 || heldSettings != settingsKey(settings))
        return false;
    if (heldVersion == version)
        return true;
    qsizetype firstLine = 0;
    qsizetype lastOldLine = 0;
    qsizetype lastNewLine = 0;
    QStringList lines;
    if (!currentLines(lines) || !linesChangedSince(heldVersion, firstLine, lastOldLine, lastNewLine) ||
        std::max(lastOldLine, lastNewLine) - firstLine > EditedLinesLimit)
        return false;
    TranscriptParser parser;
    configure(parser, settings);
    std::shared_ptr<const TranscriptDOM> dom =
        parser.parseDOMAfterEdit(*held, lines, QStringLiteral("\n"), firstLine, lastOldLine, lastNewLine);
    if (dom == nullptr)
        return false;
    holder->setDom(std::move(dom), version, heldSettings);
    return true;
}

void TranscriptSyntaxManager::parseLinesArray()
{
    TranscriptParser parser;
    configure(parser, mSnapshot);
    std::shared_ptr<TranscriptDOM> built = parser.parseDOM(mLines, mLineDelimiter);
    if (mSnapshot.holder != nullptr) {
        // The times that the last index read stay read, so commands by time after an edit do not
        // read a million timecodes again.
        if (const std::shared_ptr<const TranscriptDOM> previous = mSnapshot.holder->current())
            built->reuseTimesOf(*previous);
    }
    // Here on the parse's thread rather than on the main thread by the first command by time.
    built->prepareOrderByTime();
    std::shared_ptr<const TranscriptDOM> dom = std::move(built);
    if (mSnapshot.holder != nullptr) {
        if (mSnapshot.version != 0)
            mSnapshot.holder->setDom(dom, mSnapshot.version, settingsKey(mSnapshot));
        else
            mSnapshot.holder->setDom(dom);
    }
    mDom = std::move(dom);
    mNextSpanIndex = 0;
    mTimecodeColor = mSnapshot.timecodeColor;
    mTimecodeColoring = mSnapshot.timecodeColoring;
}

qint64 TranscriptSyntaxManager::addTimecodeRuns(LineRecord& record, const TranscriptDOM& dom, qint64 next,
                                                const QColor& colour, bool enabled)
{
    // Read by index: the spans' objects are made only for callers that ask for them.
    while (next < dom.spanCount()) {
        const qint64 position = dom.offsetCharsAt(next);
        if (position < record.offsetChars) {
            ++next;
            continue;
        }
        if (position > record.offsetChars + record.lengthChars)
            break;
        SyntaxRun run(record.offsetPoints +
                          record.contents.characterToCodepoint(position - record.offsetChars),
                      dom.timeLengthPointsAt(next), colour);
        run.enabled = enabled;
        record.addRun(run);
        ++next;
    }
    return next;
}

void TranscriptSyntaxManager::parseLine(LineRecord& record)
{
    if (mDom != nullptr)
        mNextSpanIndex = addTimecodeRuns(record, *mDom, mNextSpanIndex, mTimecodeColor, mTimecodeColoring);
    record.parsed = true;
}

void TranscriptSyntaxManager::paintVisibleLinesAhead()
{
    const QSize size = mField.viewSize();
    if (size.isEmpty())
        return;
    paintLinesAhead(mField.positionAt(QPoint(0, 0)), mField.positionAt(QPoint(size.width(), size.height())));
}

bool TranscriptSyntaxManager::parseLinesAlone(qint64 first, qint64 last, qint64 limitPoints,
                                              std::vector<LineRecord>& records)
{
    qint64 startPoints = 0;
    const QString text = mField.linesAround(first, last, limitPoints, startPoints);
    if (startPoints < 0)
        return false;
    const QStringList lines = text.split(QLatin1Char('\n'));

    // The same parse as the whole text's, over these lines alone; the settings are read here
    // rather than taken from the snapshot, which a running worker may be reading.
    const Snapshot settings = readSettings();
    TranscriptParser parser;
    configure(parser, settings);
    const std::shared_ptr<const TranscriptDOM> dom = parser.parseDOM(lines, QStringLiteral("\n"));

    // Records of these lines, placed where they stand in the field: their runs are in the field's
    // units, their character offsets count from the first of them as the lines' own index does.
    records.clear();
    records.reserve(static_cast<size_t>(lines.size()));
    qint64 offsetChars = 0;
    qint64 offsetPoints = startPoints;
    qint64 next = 0;
    for (const QString& line : lines) {
        LineRecord& record = records.emplace_back(line, offsetChars, offsetPoints);
        next = addTimecodeRuns(record, *dom, next, settings.timecodeColor, settings.timecodeColoring);
        offsetChars += record.lengthChars + 1;
        offsetPoints += record.lengthPoints + 1;
    }
    return true;
}

void TranscriptSyntaxManager::paintLinesAhead(qint64 first, qint64 last)
{
    // A view of a few very long lines is left to the cycle: parsing them here would hold up the
    // main thread, where the cycle parses them on its worker.
    std::vector<LineRecord> records;
    if (!parseLinesAlone(first, last, AheadLimitPoints, records))
        return;
    const qint64 length = mField.textLengthPoints();
    const auto clamp = [length](qint64 position) { return std::clamp<qint64>(position, 0, length); };
    mField.beginStyling();
    mField.setPlainTextColour(MyColors::transcriptText().color());
    for (const LineRecord& record : records) {
        std::vector<SyntaxField::ColourSpan> spans;
        for (const SyntaxRun& run : record.runs) {
            if (!run.enabled)
                continue;
            const qint64 start = clamp(run.startPoints);
            spans.push_back({start, clamp(run.startPoints + run.lengthPoints) - start, run.runColor});
        }
        mField.styleStretch(record.offsetPoints, record.lengthPoints, spans);
    }
    mField.endStyling();
}

bool TranscriptSyntaxManager::modelIsCurrent() const
{
    if (getThreadProcessing() || (state() != UpdatingLines && state() != Complete) || mLineRecords.empty())
        return false;
    if (mSnapshot.version != 0 && currentVersion() != mSnapshot.version)
        return false;
    const qint64 last = mLineRecords.count() - 1;
    return mLineRecords.offsetPoints(last) + mLineRecords.lengthPoints(last) == mField.textLengthPoints();
}

bool TranscriptSyntaxManager::coloursOfLines(qint64 fromPoints, qint64 toPoints,
                                             std::vector<SyntaxField::ColourSpan>& spans)
{
    spans.clear();
    const qint64 length = mField.textLengthPoints();
    const auto clamp = [length](qint64 position) { return std::clamp<qint64>(position, 0, length); };
    if (modelIsCurrent()) {
        // The line that holds the first position: the last that starts at or before it.
        qint64 lo = 0;
        qint64 hi = mLineRecords.count() - 1;
        while (lo < hi) {
            const qint64 mid = (lo + hi + 1) / 2;
            if (mLineRecords.offsetPoints(mid) <= fromPoints)
                lo = mid;
            else
                hi = mid - 1;
        }
        bool parsed = true;
        // As a pass paints each line.
        for (qint64 line = lo; line < mLineRecords.count() && mLineRecords.offsetPoints(line) <= toPoints;
             ++line) {
            if (!mLineRecords.parsed(line)) {
                parsed = false;
                break;
            }
            const qint64 runs = mLineRecords.runCount(line);
            for (qint64 i = 0; i < runs; ++i) {
                const LineModel::Style& style = mLineRecords.runStyle(line, i);
                if (!style.enabled)
                    continue;
                const LineModel::Run run = mLineRecords.run(line, i);
                const qint64 start = clamp(run.startPoints);
                spans.push_back({start, clamp(run.startPoints + run.lengthPoints) - start, style.colour});
            }
        }
        if (parsed)
            return true;
        spans.clear();
    }
    std::vector<LineRecord> records;
    if (!parseLinesAlone(fromPoints, toPoints, ColoursLimitPoints, records))
        return false;
    for (const LineRecord& record : records) {
        for (const SyntaxRun& run : record.runs) {
            if (!run.enabled)
                continue;
            const qint64 start = clamp(run.startPoints);
            spans.push_back({start, clamp(run.startPoints + run.lengthPoints) - start, run.runColor});
        }
    }
    return true;
}

void TranscriptSyntaxManager::updateRunStyles()
{
    const AppPreferences& preferences = InstalledPreferences::get();
    mTimecodeColor = preferences.timecodeColor();
    mTimecodeColoring = preferences.timecodeColoring();
    mLineRecords.setAllRunStyles(mTimecodeColor, mTimecodeColoring);
}

void TranscriptSyntaxManager::resetTextStyles()
{
    // The text's font, size and weight are the field's own; colours lie over it, so resetting the
    // whole text is giving its plain colour. The lines' own colours go as each is painted again,
    // which every line is after a reset.
    getCachedFieldLength();
    mField.setPlainTextColour(MyColors::transcriptText().color());
}

void TranscriptSyntaxManager::updateEnd()
{
    if (mField.selectionLength() == 0)
        mField.setPlainTextColour(MyColors::transcriptText().color());
}

void TranscriptSyntaxManager::logMessage(const QString& message)
{
    Logger::debug(QStringLiteral("syntax"), message);
}
