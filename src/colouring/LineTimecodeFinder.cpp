/*
 * Finds the nearest time code strictly after or before a position by parsing the document block by
 * block, outwards from the block at that position. Both directions start from blockAt and read
 * each block through timecodesOf, stopping at the first hit, at the edge of the document or at the
 * line limit.
 */
#include "colouring/LineTimecodeFinder.h"

#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

LineTimecodeFinder::Result outcome(LineTimecodeFinder::Outcome outcome)
{
    LineTimecodeFinder::Result result;
    result.outcome = outcome;
    return result;
}

} // namespace

LineTimecodeFinder::LineTimecodeFinder(const QTextDocument& document, qint64 frameRate, bool allowUnbracketed,
                                       int lineLimit)
    : mDocument(document), mFrameRate(frameRate), mAllowUnbracketed(allowUnbracketed), mLineLimit(lineLimit)
{
}

QTextBlock LineTimecodeFinder::blockAt(qint64 position) const
{
    // A negative position counts as 0, and one that no block holds falls back to the last block.
    const QTextBlock block = mDocument.findBlock(static_cast<int>(std::max<qint64>(position, 0)));
    return block.isValid() ? block : mDocument.lastBlock();
}

std::vector<LineTimecodeFinder::Result> LineTimecodeFinder::timecodesOf(const QTextBlock& block) const
{
    // A block holds one line of the text, or more when it holds line separators: parsed as the
    // whole text is, with each separator a line feed.
    QString text = block.text();
    // One unit replaces one unit, so offsets in this text still match positions in the block.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    TranscriptParser parser;
    parser.recognizeUnbracketedTimeCodes = mAllowUnbracketed;
    parser.frameRate = mFrameRate;
    parser.parseTextRuns = false;
    const std::shared_ptr<TranscriptDOM> dom =
        parser.parseDOM(text.split(QLatin1Char('\n')), QStringLiteral("\n"));
    std::vector<Result> found;
    if (dom->spanCount() == 0)
        return found;
    const StringCounter counter(text);
    found.reserve(static_cast<size_t>(dom->spanCount()));
    for (const TranscriptTimeSpanRef& span : dom->spans()) {
        Result result;
        result.outcome = Outcome::Found;
        // The span's offset counts characters within the block, while document positions count
        // UTF-16 units, so it is converted before the block's position is added.
        result.startPoints = block.position() + counter.characterToCodepoint(span->offsetChars());
        result.lengthPoints = span->getTimeLengthPoints();
        result.time = span->time();
        found.push_back(std::move(result));
    }
    return found;
}

LineTimecodeFinder::Result LineTimecodeFinder::after(qint64 position) const
{
    int lines = 0;
    for (QTextBlock block = blockAt(position); block.isValid(); block = block.next()) {
        // With a limit of 3, the fourth block ends the search unparsed. GaveUp therefore leaves
        // open whether a time code lies further on, while None means the blocks ran out.
        if (++lines > mLineLimit)
            return outcome(Outcome::GaveUp);
        for (Result& found : timecodesOf(block)) {
            // The first block can hold time codes at or before the position. One starting exactly
            // there is passed over, so searching again from a found start moves on.
            if (found.startPoints > position)
                return std::move(found);
        }
    }
    return outcome(Outcome::None);
}

LineTimecodeFinder::Result LineTimecodeFinder::before(qint64 position) const
{
    int lines = 0;
    for (QTextBlock block = blockAt(position); block.isValid(); block = block.previous()) {
        if (++lines > mLineLimit)
            return outcome(Outcome::GaveUp);
        std::vector<Result> found = timecodesOf(block);
        // Walks the block's results backwards, so that the last one before the position is met
        // first.
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            if (it->startPoints < position)
                return std::move(*it);
        }
    }
    return outcome(Outcome::None);
}
