/*
 * Answers where the neighbouring, closest or surrounding timecode is, using as little parsing as
 * the question allows. A step from the selection goes to a finder that works on the document's
 * lines and turns to the index only when the finder reaches no verdict; a step from a time, or the
 * search for the closest one, goes straight to the index. The timecode around the selection comes
 * from a parse of one line. Whichever way is taken, the answer is a time, a stretch of text with
 * its unit, or nothing.
 */
#include "window/TimecodeNavigator.h"

#include "colouring/LineTimecodeFinder.h"
#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

TimecodeNavigator::Target spanTarget(const TranscriptTimeSpan& span)
{
    return {span.time(), span.offsetChars(), span.getTimeLengthChars(), TimecodeNavigator::Unit::Characters};
}

} // namespace

TimecodeNavigator::TimecodeNavigator(const QTextDocument& text, qint64 frameRate, bool allowUnbracketed,
                                     IndexSource index, CharacterPosition toCharacters)
    : mText(text), mFrameRate(frameRate), mAllowUnbracketed(allowUnbracketed), mIndex(std::move(index)),
      mToCharacters(std::move(toCharacters))
{
}

std::optional<TimecodeNavigator::Target>
TimecodeNavigator::stepFromSelection(bool next, qint64 selectionStart, qint64 selectionEnd) const
{
    const LineTimecodeFinder finder(mText, mFrameRate, mAllowUnbracketed);
    // Going forward starts at the selection's end and going back at its start, so a timecode
    // selected by the previous step does not stand in the way of the next one.
    const LineTimecodeFinder::Result found =
        next ? finder.after(selectionEnd) : finder.before(selectionStart);
    if (found.outcome == LineTimecodeFinder::Outcome::None)
        return std::nullopt;
    if (found.outcome == LineTimecodeFinder::Outcome::Found)
        return Target{found.time, found.startPoints, found.lengthPoints, Unit::Points};
    // Any outcome other than None and Found leaves the question open. The index counts characters,
    // so the selection's edge is converted before the lookup and the result is marked as
    // Characters.
    const std::shared_ptr<const TranscriptDOM> index = mIndex();
    const TranscriptTimeSpanRef span = next ? index->spanAfter(mToCharacters(selectionEnd))
                                            : index->spanBefore(mToCharacters(selectionStart));
    if (!span)
        return std::nullopt;
    return spanTarget(*span);
}

std::optional<TimeCode> TimecodeNavigator::stepFromTime(bool next, const TimeSource& now) const
{
    // Fetching the index may wait for a parse while the media plays on, so the clock is read after
    // it; a time read earlier would already lag behind.
    const std::shared_ptr<const TranscriptDOM> index = mIndex();
    const TimeCode time = now();
    const TranscriptTimeSpanRef span = next ? index->spanAfter(time) : index->spanBefore(time);
    if (!span)
        return std::nullopt;
    return span->time();
}

std::optional<TimecodeNavigator::Target> TimecodeNavigator::closestTo(const TimeCode& time) const
{
    if (const TranscriptTimeSpanRef span = mIndex()->getClosestSpan(time))
        return spanTarget(*span);
    return std::nullopt;
}

std::optional<std::pair<qint64, qint64>>
TimecodeNavigator::timecodeHoldingSelection(qint64 selectionStart, qint64 selectionEnd) const
{
    // Timecodes never cross a line end, so the line that holds the selection answers the question
    // exactly as the index of the whole text would, without parsing the whole text again after
    // every keystroke (a long transcript takes seconds).
    const QTextBlock block = mText.findBlock(int(selectionStart));
    if (!block.isValid())
        return std::nullopt;
    const qint64 from = selectionStart - block.position();
    const qint64 to = selectionEnd - block.position();
    // A block's length includes its line separator: a line "abc" has length 4, so an end of up to
    // 3 lies in the line. A selection that runs on into the next line has no timecode.
    if (to > block.length() - 1)
        return std::nullopt;
    const QString line = block.text();
    std::unique_ptr<TranscriptParser> parser =
        TranscriptWindowInterface::makeTranscriptParser(mAllowUnbracketed);
    parser->frameRate = mFrameRate;
    const std::shared_ptr<TranscriptDOM> lineIndex = parser->parseDOM(line);
    const StringCounter counter(line);
    // The parsed line is indexed in characters, while from and to count UTF-16 units. With one
    // two-unit character at the start of the line, unit 5 becomes character 4.
    const qint64 startChars = counter.codepointToCharacter(from);
    const TranscriptTimeSpanRef span =
        lineIndex->timespanContainingSelection(startChars, counter.codepointToCharacter(to) - startChars);
    if (!span)
        return std::nullopt;
    // Start and end are each converted back as positions in the line, because a length alone does
    // not tell which characters it covers. The block's position then makes the start one of the
    // whole text.
    const qint64 start = counter.characterToCodepoint(span->offsetChars());
    const qint64 end = counter.characterToCodepoint(span->offsetChars() + span->getTimeLengthChars());
    return std::make_pair(qint64(block.position()) + start, end - start);
}
