/*
 * Finds misspelt words line by line and lays wavy underlines over them. Edits, scrolling, resizing
 * and painting only start a timer; when it fires, checkNow goes through the edited blocks and then
 * the blocks in view. Each block's text is split into words, the words are looked up in a cache or
 * the spell checker, and the resulting ranges replace the block's spelling layer. The block's user
 * state records whether it holds marks, which lets removal and lookup pass over the others without
 * touching their layouts.
 */
#include "editing/SpellingMarks.h"

#include "editing/OverlayFormats.h"
#include "platform/SpellChecker.h"
#include "timecode/TimeCodePatterns.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The user state of a block that holds marks.
constexpr int kMarkedState = 0x5E11;
// An edit wider than this many blocks is checked at its two ends only: the lines between are
// checked when they come into view.
constexpr int kMostEditedBlocks = 200;
// Checked words remembered, at most.
constexpr qsizetype kMostCheckedWords = 100000;

const QRegularExpression& timecodeExpression()
{
    static const QRegularExpression expression(TimeCodePatterns::unbracketedSearchPattern());
    return expression;
}

// Letters beyond U+FFFF are stored as two surrogates, so a pair is joined before the test. A lone
// surrogate is no letter, so visiting the low half again after a pair does no harm.
bool hasLetter(QStringView word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char32_t c = word[i].isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(word[i], word[i + 1])
                               : word[i].unicode();
        if (QChar::isLetter(c))
            return true;
    }
    return false;
}

} // namespace

SpellingMarks::SpellingMarks(QPlainTextEdit& editor) : QObject(&editor), mEditor(&editor)
{
    mTimer.setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop, so a burst of edits and
    // scroll steps ends in a single check.
    mTimer.setInterval(0);
    connect(&mTimer, &QTimer::timeout, this, &SpellingMarks::checkNow);
    // This follows the document the editor has at construction. Edits of a document set on the
    // editor later would not arrive here.
    connect(editor.document(), &QTextDocument::contentsChange, this, &SpellingMarks::contentsChanged);
    connect(editor.verticalScrollBar(), &QScrollBar::valueChanged, this, &SpellingMarks::scheduleCheck);
    editor.viewport()->installEventFilter(this);
}

SpellingMarks::~SpellingMarks() = default;

// The format carries no layer property yet; replaceLayer adds it when the marks are set.
QTextCharFormat SpellingMarks::markFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(0xE0, 0x00, 0x00));
    return format;
}

void SpellingMarks::setEnabled(bool on)
{
    if (mEnabled == on)
        return;
    mEnabled = on;
    if (on) {
        // The checker is taken at the first word checked, so that a dictionary installed meanwhile
        // is used and a field that never shows loads none.
        mChecker.reset();
        mCheckedWords.clear();
        scheduleCheck();
    } else {
        // A pending check and the noted stretch are both dropped, because edits made while this is
        // off are not tracked and the old positions would no longer fit the text.
        mTimer.stop();
        mEditedFrom = mEditedTo = -1;
        removeAllMarks();
    }
}

void SpellingMarks::forgetCheckedWords()
{
    // Only the remembered answers go; mChecker stays the same object until the marks are turned
    // off and on again.
    mCheckedWords.clear();
    if (!mEnabled || mEditor == nullptr)
        return;
    // Every marked line is checked again when it is next in view.
    scheduleCheck();
}

bool SpellingMarks::eventFilter(QObject* watched, QEvent* event)
{
    // The events are watched, never consumed. A paint schedules a check only while the scroll
    // value differs from the checked one, so the repaint caused by new marks does not start
    // another round.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        scheduleCheck();
    else if (event->type() == QEvent::Paint && mEditor != nullptr &&
             mEditor->verticalScrollBar()->value() != mCheckedTop)
        scheduleCheck();
    return QObject::eventFilter(watched, event);
}

void SpellingMarks::scheduleCheck()
{
    if (mEnabled && !mTimer.isActive())
        mTimer.start();
}

void SpellingMarks::contentsChanged(int from, int removed, int added)
{
    // Formats laid over the text change no characters.
    if (!mEnabled || (removed == 0 && added == 0))
        return;
    // This is the end in the text as it is after the edit. A pure deletion gives end equal to
    // from, so the line where the text was removed is still checked.
    const int end = from + added;
    if (mEditedFrom < 0) {
        mEditedFrom = from;
        mEditedTo = end;
    } else {
        // A stretch noted earlier that lies behind this edit moved with it.
        if (mEditedTo > from)
            mEditedTo = std::max(from, mEditedTo + added - removed);
        // The old end has to be shifted before the two stretches are joined. With 10 to 20 noted
        // and 3 characters inserted at 5, the end becomes 23 and the joined stretch runs from 5 to
        // 23.
        mEditedFrom = std::min(mEditedFrom, from);
        mEditedTo = std::max(mEditedTo, end);
    }
    scheduleCheck();
}

void SpellingMarks::checkNow()
{
    mTimer.stop();
    if (!mEnabled || mEditor == nullptr)
        return;
    QTextDocument* document = mEditor->document();
    // The character count includes the final paragraph separator, so an empty document gives 0
    // here and the clamps below keep a valid range.
    const int last = document->characterCount() - 1;
    if (mEditedFrom >= 0) {
        const QTextBlock first = document->findBlock(std::clamp(mEditedFrom, 0, last));
        const QTextBlock end = document->findBlock(std::clamp(mEditedTo, 0, last));
        bool reachedEnd = false;
        int count = 0;
        // For 1000 pasted lines this checks the first 200 and leaves reachedEnd false, so the last
        // line is checked separately below.
        for (QTextBlock block = first; block.isValid() && count < kMostEditedBlocks;
             block = block.next(), ++count) {
            checkBlock(block);
            if (block == end) {
                reachedEnd = true;
                break;
            }
        }
        if (!reachedEnd && end.isValid())
            checkBlock(end);
        mEditedFrom = mEditedTo = -1;
    }
    // Edited blocks have been checked by now even in a hidden editor; only the pass over the
    // visible lines needs a view.
    if (!mEditor->isVisible())
        return;
    mCheckedTop = mEditor->verticalScrollBar()->value();
    const QWidget* view = mEditor->viewport();
    const QTextBlock top = mEditor->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock bottom = mEditor->cursorForPosition(QPoint(view->width(), view->height())).block();
    // A block that was both edited and in view is checked twice, but its words then come from the
    // cache.
    for (QTextBlock block = top; block.isValid(); block = block.next()) {
        checkBlock(block);
        if (block == bottom)
            break;
    }
}

bool SpellingMarks::isCorrect(const QString& word)
{
    const auto known = mCheckedWords.constFind(word);
    if (known != mCheckedWords.cend())
        return known.value();
    // A full cache is emptied as a whole, which costs no bookkeeping about which words were used
    // last.
    if (mCheckedWords.size() >= kMostCheckedWords)
        mCheckedWords.clear();
    if (mChecker == nullptr)
        mChecker = SpellChecker::current();
    // Without a checker every word passes and nothing gets marked. That answer is remembered too,
    // until mCheckedWords is cleared.
    const bool correct = mChecker == nullptr || mChecker->check(word);
    mCheckedWords.insert(word, correct);
    return correct;
}

QList<QPair<int, int>> SpellingMarks::misspeltRanges(const QString& line)
{
    QList<QPair<int, int>> ranges;
    if (line.isEmpty())
        return ranges;
    // The timecodes of the line: no word inside one is checked.
    QList<QPair<int, int>> timecodes;
    for (auto it = timecodeExpression().globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // An empty match inside a word would pass the overlap test below and keep that word from
        // being checked.
        if (match.capturedLength() > 0)
            timecodes.append(
                {static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedEnd())});
    }
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
    qsizetype start = 0;
    // The finder also yields the pieces between words. "teh cat" gives "teh", a space and "cat",
    // and hasLetter drops the space.
    for (qsizetype end = words.toNextBoundary(); end >= 0; end = words.toNextBoundary()) {
        const QStringView word = QStringView(line).mid(start, end - start);
        // Both ranges are half-open, so a word at 3 to 6 that only touches a timecode starting at
        // 6 is still checked.
        const bool inTimecode =
            std::any_of(timecodes.begin(), timecodes.end(),
                        [&](const QPair<int, int>& t) { return start < t.second && end > t.first; });
        if (!inTimecode && hasLetter(word) && !isCorrect(word.toString()))
            ranges.append({static_cast<int>(start), static_cast<int>(end - start)});
        start = end;
    }
    return ranges;
}

void SpellingMarks::checkBlock(const QTextBlock& block)
{
    QList<QTextLayout::FormatRange> marks;
    const QTextCharFormat format = markFormat();
    for (const auto& [start, length] : misspeltRanges(block.text())) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        range.format = format;
        marks.append(range);
    }
    // This is called with an empty list as well, which is how a corrected word loses its old
    // underline.
    setMarks(block, marks);
}

void SpellingMarks::setMarks(const QTextBlock& block, const QList<QTextLayout::FormatRange>& marks)
{
    // A QTextBlock is a handle, so the copy changes the same block and merely gets around the
    // const reference.
    QTextBlock target = block;
    // A block without marks and without a layout needs none made for it.
    if (marks.isEmpty() && target.userState() != kMarkedState)
        return;
    QTextLayout* layout = target.layout();
    const QList<QTextLayout::FormatRange> merged =
        OverlayFormats::replaceLayer(layout->formats(), OverlayFormats::Spelling, marks);
    // Equal formats are not set again; otherwise each check would mark the visible lines dirty and
    // repaint them for nothing.
    if (merged != layout->formats()) {
        layout->setFormats(merged);
        // Telling the document's layout at once keeps the change of formats from being reported
        // with the next edit of the text, and repaints the line.
        mEditor->document()->markContentsDirty(target.position(), target.length());
    }
    // Qt's default user state is -1, so a block that lost its marks looks like one that never had
    // them.
    target.setUserState(marks.isEmpty() ? -1 : kMarkedState);
}

void SpellingMarks::removeAllMarks()
{
    if (mEditor == nullptr)
        return;
    // Marks stay on lines that have left the view, so the whole document is walked.
    for (QTextBlock block = mEditor->document()->begin(); block.isValid(); block = block.next())
        if (block.userState() == kMarkedState)
            setMarks(block, {});
}

bool SpellingMarks::misspeltWordAt(qint64 position, qint64& start, qint64& length) const
{
    if (mEditor == nullptr || !mEnabled)
        return false;
    const QTextBlock block = mEditor->document()->findBlock(static_cast<int>(position));
    if (!block.isValid() || block.userState() != kMarkedState)
        return false;
    const qint64 local = position - block.position();
    for (const QTextLayout::FormatRange& range :
         OverlayFormats::layerRanges(block.layout()->formats(), OverlayFormats::Spelling)) {
        // The end counts as inside, so a caret right after the last letter finds the word. In a
        // block at 100 with a mark at 4 of length 3, position 107 answers start 104 and length 3.
        if (range.start <= local && local <= range.start + range.length) {
            start = block.position() + range.start;
            length = range.length;
            return true;
        }
    }
    return false;
}
