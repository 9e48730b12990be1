#include "transcript/TranscriptParser.h"

#include "core/CoreAlert.h"
#include "core/Logger.h"
#include "timecode/TextTimeCode.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodePatterns.h"
#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParserTarget.h"

#include <QRegularExpressionMatchIterator>

namespace {

const QChar kByteOrderMark(0xFEFF);

// One line as the scans search it: the line followed by the delimiter (except for the last line),
// and the same text with unpaired surrogate halves read as U+FFFD, which the regular expression
// engine needs. Both have the same length in either unit, so positions found in one hold in the
// other; runs are cut from the text as written.
struct SearchedLine
{
    QString text;
    QString searchable;
};

SearchedLine searchedLine(const QStringList& lines, qsizetype index, const QString& delimiter, bool unpaired)
{
    SearchedLine line;
    line.text = lines.at(index);
    if (index + 1 < lines.size() && !delimiter.isEmpty()) {
        line.text += delimiter;
    }
    line.searchable = unpaired ? StringCounter::withUnpairedSurrogatesReplaced(line.text) : line.text;
    return line;
}

bool isNotUtf8(const QString& text)
{
    return StringCounter::hasUnpairedSurrogates(text);
}

} // namespace

TranscriptParser::TranscriptParser() = default;

TranscriptParser::~TranscriptParser() = default;

void TranscriptParser::setTarget(std::shared_ptr<TranscriptParserTarget> target)
{
    mTarget = std::move(target);
}

QRegularExpression TranscriptParser::getSearchPattern() const
{
    return QRegularExpression(recognizeUnbracketedTimeCodes ? TimeCodePatterns::unbracketedSearchPattern()
                                                            : TimeCodePatterns::bracketedSearchPattern());
}

void TranscriptParser::takeLines(const QStringList& lines, const QString& delimiter)
{
    mLineDelimiter = delimiter;
    mLines = lines;
}

void TranscriptParser::parse(const QStringList& lines, const QString& delimiter)
{
    takeLines(lines, delimiter);
    if (mTarget) {
        mTarget->tpStart(*this);
    }
    parseTranscript();
    if (mTarget) {
        mTarget->tpEnd();
    }
}

void TranscriptParser::parse(const QString& text)
{
    parse(QStringList{text}, QString());
}

void TranscriptParser::parseTranscript()
{
    const QRegularExpression expression = getSearchPattern();
    // The target is held for the whole scan, even if a callback replaces it.
    const std::shared_ptr<TranscriptParserTarget> target = mTarget;
    const bool reportRuns = parseTextRuns && target != nullptr;
    for (qsizetype index = 0; index < mLines.size(); ++index) {
        const bool unpaired = isNotUtf8(mLines.at(index));
        if (unpaired) {
            Logger::error(QStringLiteral("parser"), QStringLiteral("transcript is not UTF-8"));
        }
        const SearchedLine line = searchedLine(mLines, index, mLineDelimiter, unpaired);
        qsizetype position = 0;
        QRegularExpressionMatchIterator matches = expression.globalMatch(line.searchable);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const qsizetype start = match.capturedStart(0);
            if (start > position && reportRuns) {
                target->tpTextRun(line.text.mid(position, start - position));
            }
            if (target) {
                TimeCode time;
                time.setTime(match.captured(0), frameRate);
                target->tpTimeCode(std::move(time));
            }
            position = match.capturedEnd(0);
        }
        if (position < line.text.size() && reportRuns) {
            target->tpTextRun(line.text.mid(position));
        }
    }
}

std::shared_ptr<TranscriptDOM> TranscriptParser::parseDOM(const QStringList& lines, const QString& delimiter)
{
    takeLines(lines, delimiter);
    return parseTranscriptDOM();
}

std::shared_ptr<TranscriptDOM> TranscriptParser::parseDOM(const QString& text)
{
    return parseDOM(QStringList{text}, QString());
}

std::shared_ptr<TranscriptDOM> TranscriptParser::parseTranscriptDOM()
{
    auto dom = std::make_shared<TranscriptDOM>(frameRate);
    const QRegularExpression expression = getSearchPattern();
    // Character position at which the current line starts in the transcript.
    qint64 lineStart = 0;
    for (qsizetype index = 0; index < mLines.size(); ++index) {
        const bool unpaired = isNotUtf8(mLines.at(index));
        if (unpaired) {
            Logger::error(QStringLiteral("parser"), QStringLiteral("transcript is not UTF-8"));
        }
        const SearchedLine line = searchedLine(mLines, index, mLineDelimiter, unpaired);
        const QStringView text(line.text);
        // UTF-16 offset after the last match, and the characters before it. Every stretch is
        // counted once: gap, timecode, gap, … and the rest of the line.
        qsizetype donePoints = 0;
        qint64 doneChars = 0;
        QRegularExpressionMatchIterator matches = expression.globalMatch(line.searchable);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const qsizetype start = match.capturedStart(0);
            const qsizetype end = match.capturedEnd(0);
            const QStringView gap = text.mid(donePoints, start - donePoints);
            const qint64 gapChars = StringCounter::countCharacters(gap);
            if (!gap.isEmpty() && parseTextRuns) {
                dom->tpTextRun(gap.toString());
            }
            const QStringView timecode = text.mid(start, end - start);
            dom->tpTimeCode(timecode.toString(), lineStart + doneChars + gapChars);
            donePoints = end;
            doneChars += gapChars + StringCounter::countCharacters(timecode);
        }
        const QStringView rest = text.mid(donePoints);
        if (!rest.isEmpty() && parseTextRuns) {
            dom->tpTextRun(rest.toString());
        }
        lineStart += doneChars + StringCounter::countCharacters(rest);
    }
    return dom;
}

QString TranscriptParser::normalizeTranscript(const QString& text)
{
    QString result = StringCounter::withUnpairedSurrogatesReplaced(text);
    result.remove(kByteOrderMark);
    return result;
}

void TranscriptParser::validateTranscript(const QString& text)
{
    if (isNotUtf8(text)) {
        Logger::error(QStringLiteral("parsing"), QStringLiteral("Transcript is not UTF-8"));
    }
    if (text.contains(kByteOrderMark)) {
        Logger::error(QStringLiteral("parsing"), QStringLiteral("Transcript contains a BOM character"));
    }
}

// ---- whole-text scans ----

namespace {

// Calls visit(match, start, length) for every timecode of the text, start and length in characters.
template <typename Visit>
void scanWholeText(const QRegularExpression& expression, const QString& transcript, Visit visit)
{
    const QStringView text(transcript);
    qsizetype donePoints = 0;
    qint64 doneChars = 0;
    QRegularExpressionMatchIterator matches = expression.globalMatch(transcript);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart(0);
        const qsizetype end = match.capturedEnd(0);
        const qint64 startChars =
            doneChars + StringCounter::countCharacters(text.mid(donePoints, start - donePoints));
        const qint64 lengthChars = StringCounter::countCharacters(text.mid(start, end - start));
        visit(match, startChars, lengthChars);
        donePoints = end;
        doneChars = startChars + lengthChars;
    }
}

} // namespace

QList<qint64> TranscriptParser::scanOffsets() const
{
    QList<qint64> offsets;
    scanWholeText(getSearchPattern(), mTranscript,
                  [&](const QRegularExpressionMatch&, qint64 start, qint64 length) {
                      offsets.append(start);
                      offsets.append(length);
                  });
    return offsets;
}

QList<TextTimeCode> TranscriptParser::scanTimeCodes(qint64 rate) const
{
    QList<TextTimeCode> result;
    scanWholeText(getSearchPattern(), mTranscript,
                  [&](const QRegularExpressionMatch& match, qint64 start, qint64 length) {
                      TextTimeCode time;
                      time.setOffset(start);
                      time.setLength(length);
                      time.setTime(match.captured(0), rate);
                      result.append(time);
                  });
    return result;
}

QList<qint64> TranscriptParser::parseOffsets_DEPRECATED(const QString& text)
{
    mTranscript = normalizeTranscript(text);
    return parseTranscriptOffsets();
}

QList<TextTimeCode> TranscriptParser::parseToTimeCodes(const QString& text, qint64 rate)
{
    mTranscript = normalizeTranscript(text);
    return parseTranscriptTimeCodes(rate);
}

QList<qint64> TranscriptParser::parseTranscriptOffsets()
{
    CoreAlert::Alert alert;
    alert.message = QStringLiteral("Don't call parseTranscriptOffsets anymore!");
    CoreAlert::show(alert);
    return scanOffsets();
}

// The scans below once used other regular-expression engines or counted positions differently; they
// all give the same positions, lengths and times, so they share one linear scan.
QList<qint64> TranscriptParser::parseTranscriptOffsets_MBS()
{
    return scanOffsets();
}

QList<qint64> TranscriptParser::parseTranscriptOffsets_OLD()
{
    return scanOffsets();
}

QList<TextTimeCode> TranscriptParser::parseTranscriptTimeCodes(qint64 rate)
{
    return scanTimeCodes(rate);
}

QList<TextTimeCode> TranscriptParser::parseTranscriptTimeCodesMBS(qint64 rate)
{
    return scanTimeCodes(rate);
}
