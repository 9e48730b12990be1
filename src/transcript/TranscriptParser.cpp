#include "transcript/TranscriptParser.h"

#include "core/CoreAlert.h"
#include "core/Logger.h"
#include "core/TextUtilities.h"
#include "timecode/TextTimeCode.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodePatterns.h"
#include "transcript/PatternSearch.h"
#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParserTarget.h"
#include "transcript/TranscriptSource.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies the units and tells (nonzero) whether any of them is a surrogate half: one pass, eight
// units at a time, over a line that is read once either way.
int copyUnits(char16_t* to, const char16_t* from, qsizetype size)
{
    int found = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i half = _mm_set1_epi16(static_cast<short>(0xD800));
    __m128i halves = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        halves = _mm_or_si128(halves, _mm_cmpeq_epi16(_mm_and_si128(units, mask), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), units);
    }
    found = _mm_movemask_epi8(halves);
#endif
    for (; i < size; ++i) {
        const char16_t unit = from[i];
        found |= static_cast<int>((unit & 0xF800) == 0xD800);
        to[i] = unit;
    }
    return found;
}

// Hands the lines joined by an inert delimiter to onChunk(chunk, start, surrogates) in
// consecutive chunks of whole lines, each line followed by its delimiter; start is the chunk's
// UTF-16 offset in the joined text, and surrogates tells whether the chunk holds any surrogate (so
// that characters and UTF-16 units differ). The chunks are copied into one buffer that is reused,
// so searching a long list of lines needs neither a search per line nor a copy of the whole text;
// a single line is searched in place. Whether a chunk holds a surrogate is seen as it is copied;
// only then are its lines examined: each line that holds a surrogate half without its partner is logged,
// and such halves are read as U+FFFD, which the search needs. A delimiter holds no surrogate, so
// the halves of the joined lines pair up exactly as those of each line do.
template <typename OnChunk>
void forEachChunk(const QStringList& lines, const QString& delimiter, OnChunk onChunk)
{
    if (lines.isEmpty()) {
        return;
    }
    std::vector<char16_t> buffer;
    if (lines.size() == 1) {
        const QStringView line(lines.first());
        if (!StringCounter::containsSurrogates(line)) {
            onChunk(line, 0, false);
            return;
        }
        if (!isNotUtf8(lines.first())) {
            onChunk(line, 0, true);
            return;
        }
        logNotUtf8();
        buffer.assign(line.utf16(), line.utf16() + line.size());
        TextUtilities::replaceUnpairedSurrogates(buffer.data(), qsizetype(buffer.size()));
        onChunk(QStringView(buffer.data(), qsizetype(buffer.size())), 0, true);
        return;
    }
    constexpr qsizetype kChunkUnits = qsizetype(1) << 15;
    const char16_t* const between = QStringView(delimiter).utf16();
    const qsizetype betweenSize = delimiter.size();
    qsizetype chunkStart = 0;
    qsizetype index = 0;
    while (index < lines.size()) {
        const qsizetype first = index;
        qsizetype used = 0;
        int surrogateUnits = 0;
        do {
            const QStringView line(lines.at(index));
            const qsizetype needed = used + line.size() + betweenSize;
            if (needed > qsizetype(buffer.size())) {
                buffer.resize(size_t(std::max(needed, kChunkUnits)));
            }
            surrogateUnits |= copyUnits(buffer.data() + used, line.utf16(), line.size());
            used += line.size();
            if (index + 1 < lines.size()) {
                std::copy(between, between + betweenSize, buffer.data() + used);
                used += betweenSize;
            }
            ++index;
        } while (index < lines.size() && used + lines.at(index).size() + betweenSize <= kChunkUnits);
        const QStringView chunk(buffer.data(), used);
        const bool surrogates = surrogateUnits != 0;
        if (surrogates) {
            bool unpaired = false;
            for (qsizetype i = first; i < index; ++i) {
                if (isNotUtf8(lines.at(i))) {
                    logNotUtf8();
                    unpaired = true;
                }
            }
            if (unpaired) {
                TextUtilities::replaceUnpairedSurrogates(buffer.data(), used);
            }
        }
        onChunk(chunk, chunkStart, surrogates);
        chunkStart += chunk.size();
    }
}

// Counts characters up to increasing UTF-16 offsets of the joined text, chunk by chunk: each
// stretch is counted once. In a chunk without surrogates the two units agree, so nothing is
// counted there: the characters are the offset less the pairs of the chunks before.
class CharacterCursor
{
public:
    // The characters before the offset, which lies in the chunk that starts at chunkStart.
    qint64 advance(QStringView chunk, qsizetype chunkStart, qsizetype offset, bool surrogates)
    {
        if (surrogates) {
            mPairs += (offset - mPoints) -
                      StringCounter::countCharacters(chunk.mid(mPoints - chunkStart, offset - mPoints));
        }
        mPoints = offset;
        return offset - mPairs;
    }

private:
    qsizetype mPoints = 0;
    qint64 mPairs = 0;
};

} // namespace

TranscriptParser::TranscriptParser() = default;

TranscriptParser::~TranscriptParser() = default;

void TranscriptParser::setTarget(std::shared_ptr<TranscriptParserTarget> target)
{
    mTarget = std::move(target);
}

QString TranscriptParser::searchPattern() const
{
    return recognizeUnbracketedTimeCodes ? TimeCodePatterns::unbracketedSearchPattern()
                                         : TimeCodePatterns::bracketedSearchPattern();
}

QRegularExpression TranscriptParser::getSearchPattern() const
{
    return QRegularExpression(searchPattern());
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
    PatternSearch search(searchPattern());
    // The target is held for the whole scan, even if a callback replaces it.
    const std::shared_ptr<TranscriptParserTarget> target = mTarget;
    const bool reportRuns = parseTextRuns && target != nullptr;
    const auto report = [&](QStringView matched) {
        if (target) {
            TimeCode time;
            time.setTime(matched.toString(), frameRate);
            target->tpTimeCode(std::move(time));
        }
    };
    if (searchesJoined()) {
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
        forEachChunk(mLines, mLineDelimiter, [&](QStringView chunk, qsizetype chunkStart, bool) {
            search.forEachMatch(chunk, [&](qsizetype start, qsizetype end) {
                if (reportRuns) {
                    runs(position, chunkStart + start);
                }
                report(chunk.mid(start, end - start));
                position = chunkStart + end;
            });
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
        const QStringView searchable(line.searchable);
        search.forEachMatch(searchable, [&](qsizetype start, qsizetype end) {
            if (start > position && reportRuns) {
                target->tpTextRun(line.text.mid(position, start - position));
            }
            report(searchable.mid(start, end - start));
            position = end;
        });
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

std::shared_ptr<TranscriptDOM> TranscriptParser::parseDOMAfterEdit(const TranscriptDOM& previous,
                                                                   const QStringList& lines,
                                                                   const QString& delimiter,
                                                                   qsizetype firstLine, qsizetype lastOldLine,
                                                                   qsizetype lastNewLine)
{
    // Matches never reach across an inert delimiter, so the edited lines alone find what a search
    // of the whole text finds on them.
    if (!parseTextRuns || previous.frameRate() != frameRate ||
        (lines.size() > 1 && !isInertDelimiter(delimiter)) || firstLine < 0 || lastNewLine >= lines.size() ||
        lastNewLine < firstLine - 1) {
        return nullptr;
    }
    const std::shared_ptr<const TranscriptDOM> edited =
        parseDOM(lines.mid(firstLine, lastNewLine - firstLine + 1), delimiter);
    takeLines(lines, delimiter);
    return TranscriptDOM::afterEdit(previous, lines, delimiter, firstLine, lastOldLine, lastNewLine, edited);
}

std::shared_ptr<TranscriptDOM> TranscriptParser::parseTranscriptDOM()
{
    auto dom = std::make_shared<TranscriptDOM>(frameRate);
    dom->setKeepsText(parseTextRuns);
    PatternSearch search(searchPattern());
    if (searchesJoined()) {
        TranscriptSource source(mLines, mLineDelimiter);
        const qsizetype total = source.size();
        dom->setSource(std::move(source));
        // Room for a timecode every 64 characters; the lists grow beyond when there are more.
        dom->reserve(total / 64);
        CharacterCursor cursor;
        qsizetype done = 0;
        forEachChunk(mLines, mLineDelimiter, [&](QStringView chunk, qsizetype chunkStart, bool surrogates) {
            search.forEachMatch(chunk, [&](qsizetype matchStart, qsizetype matchEnd) {
                const qsizetype start = chunkStart + matchStart;
                const qsizetype end = chunkStart + matchEnd;
                if (start > done && parseTextRuns) {
                    dom->tpTextRunAt(done, start - done);
                }
                const qint64 startChars = cursor.advance(chunk, chunkStart, start, surrogates);
                const qint64 endChars = cursor.advance(chunk, chunkStart, end, surrogates);
                dom->tpTimeCodeAt(start, end - start, startChars, endChars - startChars);
                done = end;
            });
            cursor.advance(chunk, chunkStart, chunkStart + chunk.size(), surrogates);
        });
        if (parseTextRuns) {
            dom->tpTextRunAt(done, total - done);
        }
        dom->squeeze();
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
        search.forEachMatch(QStringView(line.searchable), [&](qsizetype start, qsizetype end) {
            const QStringView gap = text.mid(donePoints, start - donePoints);
            const qint64 gapChars = StringCounter::countCharacters(gap);
            if (!gap.isEmpty() && parseTextRuns) {
                dom->tpTextRun(gap);
            }
            const QStringView timecode = text.mid(start, end - start);
            dom->tpTimeCode(timecode.toString(), lineStart + doneChars + gapChars);
            donePoints = end;
            doneChars += gapChars + StringCounter::countCharacters(timecode);
        });
        const QStringView rest = text.mid(donePoints);
        if (!rest.isEmpty() && parseTextRuns) {
            dom->tpTextRun(rest);
        }
        lineStart += doneChars + StringCounter::countCharacters(rest);
    }
    dom->squeeze();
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

// Calls visit(matched, start, length) for every timecode of the text (normalized, so without
// unpaired surrogate halves), start and length in characters.
template <typename Visit> void scanWholeText(const QString& pattern, const QString& transcript, Visit visit)
{
    const QStringView text(transcript);
    qsizetype donePoints = 0;
    qint64 doneChars = 0;
    PatternSearch search(pattern);
    search.forEachMatch(text, [&](qsizetype start, qsizetype end) {
        const qint64 startChars =
            doneChars + StringCounter::countCharacters(text.mid(donePoints, start - donePoints));
        const qint64 lengthChars = StringCounter::countCharacters(text.mid(start, end - start));
        visit(text.mid(start, end - start), startChars, lengthChars);
        donePoints = end;
        doneChars = startChars + lengthChars;
    });
}

} // namespace

QList<qint64> TranscriptParser::scanOffsets() const
{
    QList<qint64> offsets;
    scanWholeText(searchPattern(), mTranscript, [&](QStringView, qint64 start, qint64 length) {
        offsets.append(start);
        offsets.append(length);
    });
    return offsets;
}

QList<TextTimeCode> TranscriptParser::scanTimeCodes(qint64 rate) const
{
    QList<TextTimeCode> result;
    scanWholeText(searchPattern(), mTranscript, [&](QStringView matched, qint64 start, qint64 length) {
        TextTimeCode time;
        time.setOffset(start);
        time.setLength(length);
        time.setTime(matched.toString(), rate);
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
