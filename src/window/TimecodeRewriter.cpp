/*
 * Rewrites timecodes by sending text through a transcript parser whose target is a
 * TimecodeAdjuster, which gathers the new text. For the field, the stretch to change is selected
 * first, its text is rewritten, and the result is inserted over that selection. The parser's frame
 * rate governs how the old timecodes are read, so the same rate must serve both the search for
 * selection edges and the rewriting.
 */
#include "window/TimecodeRewriter.h"

#include "editing/ModeAwareTextArea.h"
#include "editing/TranscriptField.h"
#include "transcript/TimecodeAdjuster.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptParser.h"
#include "transcript/TranscriptWindowInterface.h"

#include <QScrollBar>

#include <memory>

namespace TimecodeRewriter {

QString adjustText(const QString& text, const TimeCode& amount, qint64 rate,
                   const TranscriptWindowInterface& style)
{
    // The adjuster is shared with the parser because its result is read here after the parse.
    // Amount, rate and target all have to be set before parse runs.
    auto adjuster = std::make_shared<TimecodeAdjuster>(&style);
    adjuster->setAdjustment(amount);
    std::unique_ptr<TranscriptParser> parser = style.createTranscriptParser();
    parser->frameRate = rate;
    parser->setTarget(adjuster);
    parser->parse(text);
    return adjuster->getResult();
}

Range wholeTimecodes(const QString& text, Range selection, qint64 rate,
                     const TranscriptWindowInterface& style)
{
    if (selection.length <= 0)
        return selection;
    std::unique_ptr<TranscriptParser> parser = style.createTranscriptParser();
    parser->frameRate = rate;
    const std::shared_ptr<TranscriptDOM> dom = parser->parseDOM(text);
    qint64 start = selection.start;
    qint64 end = selection.start + selection.length;
    // A caret query answers only for a position strictly inside a timecode's text: exactly the
    // positions at which a selection edge would cut one.
    if (const TranscriptTimeSpanRef span = dom->timespanContainingSelection(start, 0))
        start = span->offsetChars();
    // Each edge is tested on its own, so both may lie in one timecode: with a timecode at 10 of
    // length 11, a selection at 12 of length 2 has its start moved to 10 and its end from 14 to
    // 21, giving start 10 and length 11.
    if (const TranscriptTimeSpanRef span = dom->timespanContainingSelection(end, 0))
        end = span->offsetChars() + span->getTimeLengthChars();
    return Range{start, end - start};
}

void adjustField(TranscriptField& field, const TimeCode& amount, qint64 rate,
                 const TranscriptWindowInterface& style, bool selectionOnly)
{
    // Both scroll positions are read before the selection or the text changes, since either may
    // move the view. They are set again at the end, when the new text is in place, and a scroll
    // bar limits them to its new range.
    const int vertical = field.verticalScrollBar()->value();
    const int horizontal = field.horizontalScrollBar()->value();
    if (selectionOnly) {
        const Range selection{field.getSelectionStart(ModeAwareTextArea::ModeCharacters),
                              field.getSelectionLength(ModeAwareTextArea::ModeCharacters)};
        const Range whole = wholeTimecodes(field.text(), selection, rate, style);
        if (whole != selection)
            field.setSelection(whole.start, whole.length, ModeAwareTextArea::ModeCharacters);
    } else {
        field.doSelectAll();
    }
    field.insert(adjustText(field.selectedText(), amount, rate, style));
    field.verticalScrollBar()->setValue(vertical);
    field.horizontalScrollBar()->setValue(horizontal);
}

void convertRate(TranscriptField& field, const TranscriptWindowInterface& style, qint64 oldRate,
                 qint64 newRate)
{
    if (oldRate == newRate)
        return;
    auto adjuster = std::make_shared<TimecodeAdjuster>(&style);
    // The amount is zero, so the times are not shifted; the change comes from the parser reading
    // at oldRate while the adjuster writes at newRate.
    adjuster->setAdjustment(TimeCode(0, 600));
    adjuster->setOutputFrameRate(newRate);
    std::unique_ptr<TranscriptParser> parser = style.createTranscriptParser();
    parser->setTarget(adjuster);
    parser->frameRate = oldRate;
    parser->parse(field.text());
    field.doSelectAll();
    field.insert(adjuster->getResult());
}

} // namespace TimecodeRewriter
