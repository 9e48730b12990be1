#include "transcript/TranscriptParser.h"

#include "core/CoreAlert.h"
#include "core/Logger.h"
#include "core/TextUtilities.h"
#include "timecode/TextTimeCode.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodePatterns.h"
#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParserTarget.h"
#include "transcript/TranscriptSource.h"

#include <QRegularExpressionMatchIterator>

#include <algorithm>
#include <vector>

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

void logNotUtf8()
{
    Logger::error(QStringLiteral("parser"), QStringLiteral("transcript is not UTF-8"));
}

// Whether a delimiter can never take part in a match: it holds none of the characters that the
// search patterns consume (ASCII letters, digits, "_", brackets, ":", ";", ".", "-" and the space)
// and no surrogate. Lines joined by such a delimiter can then be searched in one pass with exactly
// the matches that searching each line (followed by its delimiter) finds, because a match can
// neither reach into the delimiter nor be stopped by it: the patterns look only backwards, at one
// digit, ":" or space, and never at an end of text.
bool isInertDelimiter(const QString& delimiter)
{
    if (delimiter.isEmpty()) {
        return false;
    }
    static const QString consumed = QStringLiteral("_-[](){}<>:;. ");
    for (const QChar c : delimiter) {
        const char16_t u = c.unicode();
        if ((u < 128 && (c.isLetterOrNumber() || consumed.contains(c))) || c.isSurrogate()) {
            return false;
        }
    }
    return true;
}

// What the lines hold besides plain text: any surrogate (then characters and UTF-16 units differ)
// and unpaired halves, which the regular expression engine cannot read. Each line that holds an
// unpaired half is logged.
struct LineForms
{
    bool surrogates = false;
    bool unpaired = false;
};

LineForms examineLines(const QStringList& lines)
{
    LineForms forms;
    for (const QString& line : lines) {
        if (!StringCounter::containsSurrogates(line)) {
            continue;
        }
        forms.surrogates = true;
        if (isNotUtf8(line)) {
            logNotUtf8();
            forms.unpaired = true;
        }
    }
    return forms;
}

// Hands the lines joined by an inert delimiter to onChunk(chunk, start) in consecutive chunks of
// whole lines, each line followed by its delimiter; start is the chunk's UTF-16 offset in the
// joined text. The chunks are copied into one buffer that is reused, so searching a long list of
// lines needs neither a search per line nor a copy of the whole text. A single line is searched in
// place. With unpaired halves the chunks read them as U+FFFD.
template <typename OnChunk>
void forEachChunk(const QStringList& lines, const QString& delimiter, bool unpaired, OnChunk onChunk)
{
    if (lines.isEmpty()) {
        return;
    }
    if (lines.size() == 1 && !unpaired) {
        onChunk(QStringView(lines.first()), 0);
        return;
    }
    constexpr size_t kChunkUnits = size_t(1) << 15;
    std::vector<char16_t> buffer;
    buffer.reserve(kChunkUnits);
    qsizetype chunkStart = 0;
    qsizetype index = 0;
    while (index < lines.size()) {
        buffer.clear();
        do {
            const QStringView line(lines.at(index));
            buffer.insert(buffer.end(), line.utf16(), line.utf16() + line.size());
            if (index + 1 < lines.size()) {
                const QStringView between(delimiter);
                buffer.insert(buffer.end(), between.utf16(), between.utf16() + between.size());
            }
            ++index;
        } while (index < lines.size() &&
                 buffer.size() + size_t(lines.at(index).size() + delimiter.size()) <= kChunkUnits);
        if (unpaired) {
            TextUtilities::replaceUnpairedSurrogates(buffer.data(), qsizetype(buffer.size()));
        }
        const QStringView chunk(buffer.data(), qsizetype(buffer.size()));
        onChunk(chunk, chunkStart);
        chunkStart += chunk.size();
    }
}

// Counts characters up to increasing UTF-16 offsets of the joined text, chunk by chunk: each
// stretch is counted once. Without surrogates the two units agree and nothing is counted.
class CharacterCursor
{
public:
    explicit CharacterCursor(bool surrogates) : mSurrogates(surrogates) {}

    // The characters before the offset, which lies in the chunk that starts at chunkStart.
    qint64 advance(QStringView chunk, qsizetype chunkStart, qsizetype offset)
    {
        if (!mSurrogates) {
            return offset;
        }
        mChars += StringCounter::countCharacters(chunk.mid(mPoints - chunkStart, offset - mPoints));
        mPoints = offset;
        return mChars;
    }

private:
    bool mSurrogates;
    qsizetype mPoints = 0;
    qint64 mChars = 0;
};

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

bool TranscriptParser::searchesJoined() const
{
    return mLines.size() <= 1 || isInertDelimiter(mLineDelimiter);
}

void TranscriptParser::parseTranscript()
{
    const QRegularExpression expression = getSearchPattern();
    // The target is held for the whole scan, even if a callback replaces it.
    const std::shared_ptr<TranscriptParserTarget> target = mTarget;
    const bool reportRuns = parseTextRuns && target != nullptr;
    const auto report = [&](const QRegularExpressionMatch& match) {
        if (target) {
            TimeCode time;
            time.setTime(match.captured(0), frameRate);
            target->tpTimeCode(std::move(time));
        }
    };
    if (searchesJoined()) {
        const LineForms forms = examineLines(mLines);
        const TranscriptSource source(mLines, mLineDelimiter);
        // Runs end at the end of each line, delimiter included, as when each line is searched alone.
        size_t line = 0;
        const auto runs = [&](qsizetype from, qsizetype to) {
            while (from < to) {
                while (line + 1 < source.lineStarts().size() && source.lineEnd(line) <= from) {
                    ++line;
                }
                const qsizetype cut = std::min(to, source.lineEnd(line));
                target->tpTextRun(source.text(from, cut - from));
                from = cut;
            }
        };
        qsizetype position = 0;
        forEachChunk(mLines, mLineDelimiter, forms.unpaired, [&](QStringView chunk, qsizetype chunkStart) {
            QRegularExpressionMatchIterator matches = expression.globalMatch(chunk);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                if (reportRuns) {
                    runs(position, chunkStart + match.capturedStart(0));
                }
                report(match);
                position = chunkStart + match.capturedEnd(0);
            }
        });
        if (reportRuns) {
            runs(position, source.size());
        }
        return;
    }
    for (qsizetype index = 0; index < mLines.size(); ++index) {
        const bool unpaired = isNotUtf8(mLines.at(index));
        if (unpaired) {
            logNotUtf8();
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
            report(match);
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
    if (searchesJoined()) {
        const LineForms forms = examineLines(mLines);
        TranscriptSource source(mLines, mLineDelimiter);
        const qsizetype total = source.size();
        dom->setSource(std::move(source));
        // Room for a timecode every 64 characters; the lists grow beyond when there are more.
        dom->reserve(total / 64);
        CharacterCursor cursor(forms.surrogates);
        qsizetype done = 0;
        forEachChunk(mLines, mLineDelimiter, forms.unpaired, [&](QStringView chunk, qsizetype chunkStart) {
            QRegularExpressionMatchIterator matches = expression.globalMatch(chunk);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                const qsizetype start = chunkStart + match.capturedStart(0);
                const qsizetype end = chunkStart + match.capturedEnd(0);
                if (start > done && parseTextRuns) {
                    dom->tpTextRunAt(done, start - done);
                }
                const qint64 startChars = cursor.advance(chunk, chunkStart, start);
                const qint64 endChars = cursor.advance(chunk, chunkStart, end);
                dom->tpTimeCodeAt(start, end - start, startChars, endChars - startChars);
                done = end;
            }
            cursor.advance(chunk, chunkStart, chunkStart + chunk.size());
        });
        if (parseTextRuns) {
            dom->tpTextRunAt(done, total - done);
        }
        return dom;
    }
    // Character position at which the current line starts in the transcript.
    qint64 lineStart = 0;
    for (qsizetype index = 0; index < mLines.size(); ++index) {
        const bool unpaired = isNotUtf8(mLines.at(index));
        if (unpaired) {
            logNotUtf8();
        }
        const SearchedLine line = searchedLine(mLines, index, mLineDelimiter, unpaired);
        const QStringView text(line.text);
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
                dom->tpTextRun(gap);
            }
            const QStringView timecode = text.mid(start, end - start);
            dom->tpTimeCode(timecode.toString(), lineStart + doneChars + gapChars);
            donePoints = end;
            doneChars += gapChars + StringCounter::countCharacters(timecode);
        }
        const QStringView rest = text.mid(donePoints);
        if (!rest.isEmpty() && parseTextRuns) {
            dom->tpTextRun(rest);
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
