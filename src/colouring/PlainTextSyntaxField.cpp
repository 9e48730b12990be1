#include "colouring/PlainTextSyntaxField.h"

#include "editing/OverlayFormats.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

PlainTextSyntaxField::PlainTextSyntaxField(QPlainTextEdit& editor) : mEditor(&editor)
{
    mBlockCount = editor.document()->blockCount();
    connect(editor.document(), &QTextDocument::contentsChange, this, &PlainTextSyntaxField::contentsChanged);
    mKeepTimer.setSingleShot(true);
    mKeepTimer.setInterval(0);
    connect(&mKeepTimer, &QTimer::timeout, this, &PlainTextSyntaxField::keepNearBlocks);
    // Connected after the editor's own handling of the scroll bar: the view has moved by now, and
    // the blocks it shows get their colours before it paints.
    connect(editor.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        mKeptStale = true;
        layShownBlocks();
    });
    // After an edit, once the view's layout has heard of it: the blocks it touched get their
    // colours before the view paints them.
    connect(editor.document(), &QTextDocument::contentsChanged, this, [this] {
        mEditing = false;
        if (keepsOnlyNearBlocks())
            layShownBlocks();
    });
    editor.viewport()->installEventFilter(this);
}

PlainTextSyntaxField::~PlainTextSyntaxField()
{
    mKeepTimer.stop();
    if (mEditor != nullptr)
        mEditor->viewport()->removeEventFilter(this);
}

namespace {

// The document ends paragraphs and lines with its own separators; each is one unit, like LF.
// A loop without branches over the units, which the compiler makes wide: the text may be tens
// of megabytes, and this runs on the main thread before every parse.
void separatorsToLineFeeds(QString& text)
{
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        const bool separator = (unit | 1) == char16_t(0x2029);
        units[i] = separator ? char16_t(u'\n') : unit;
    }
}

} // namespace

QString PlainTextSyntaxField::text() const
{
    if (mEditor == nullptr)
        return {};
    QString text = mEditor->document()->toRawText();
    separatorsToLineFeeds(text);
    return text;
}

QString PlainTextSyntaxField::linesAround(qint64 fromPoints, qint64 toPoints, qint64 maxPoints,
                                          qint64& startPoints) const
{
    startPoints = -1;
    if (mEditor == nullptr)
        return {};
    const QTextDocument* document = mEditor->document();
    QTextBlock block = document->findBlock(static_cast<int>(std::max<qint64>(fromPoints, 0)));
    if (!block.isValid())
        block = document->firstBlock();
    QTextBlock last = document->findBlock(static_cast<int>(std::max(fromPoints, toPoints)));
    if (!last.isValid())
        last = document->lastBlock();
    if (qint64(last.position()) + last.length() - 1 - block.position() > maxPoints)
        return {};
    startPoints = block.position();
    QString text;
    for (; block.isValid(); block = block.next()) {
        text += block.text();
        if (block == last)
            break;
        text += QLatin1Char('\n');
    }
    // A block may hold line separators of its own: lines as the whole text has them.
    separatorsToLineFeeds(text);
    return text;
}

qint64 PlainTextSyntaxField::textLengthPoints() const
{
    // The document counts one more unit than its text: the separator of the last block.
    return mEditor == nullptr ? 0 : mEditor->document()->characterCount() - 1;
}

qint64 PlainTextSyntaxField::positionAt(const QPoint& point) const
{
    return mEditor == nullptr ? 0 : mEditor->cursorForPosition(point).position();
}

QSize PlainTextSyntaxField::viewSize() const
{
    return mEditor == nullptr ? QSize() : mEditor->viewport()->size();
}

qint64 PlainTextSyntaxField::selectionLength() const
{
    if (mEditor == nullptr)
        return 0;
    const QTextCursor cursor = mEditor->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void PlainTextSyntaxField::beginStyling()
{
    mStyling = true;
    // The colours may change with the pass: those asked earlier are asked again.
    mAskedFrom = mAskedTo = -1;
}

void PlainTextSyntaxField::endStyling()
{
    mStyling = false;
    flushDirty();
}

void PlainTextSyntaxField::flushDirty()
{
    if (mEditor == nullptr || mDirtyFrom < 0)
        return;
    // One notice for the whole stretch: the editor lays out again the blocks it shows and drops
    // the laid-out lines of the others, then repaints once.
    mEditor->document()->markContentsDirty(mDirtyFrom, mDirtyTo - mDirtyFrom);
    mDirtyFrom = -1;
    mDirtyTo = -1;
    mDirtyBlocks = 0;
}

void PlainTextSyntaxField::setPlainTextColour(const QColor& colour)
{
    if (mEditor == nullptr || mEditor->palette().color(QPalette::Text) == colour)
        return;
    QPalette palette = mEditor->palette();
    palette.setColor(QPalette::Text, colour);
    mEditor->setPalette(palette);
}

PlainTextSyntaxField::Mark PlainTextSyntaxField::mark(int blockNumber) const
{
    return blockNumber >= 0 && static_cast<size_t>(blockNumber) < mMarks.size() ? Mark(mMarks[blockNumber])
                                                                                : Plain;
}

void PlainTextSyntaxField::setMark(int blockNumber, Mark mark)
{
    if (blockNumber < 0)
        return;
    if (static_cast<size_t>(blockNumber) >= mMarks.size()) {
        if (mark == Plain)
            return;
        mMarks.resize(static_cast<size_t>(std::max(mBlockCount, blockNumber + 1)), Plain);
    }
    mMarks[blockNumber] = mark;
    if (mark == Coloured) {
        if (mColouredLast < mColouredFirst) {
            mColouredFirst = mColouredLast = blockNumber;
        } else {
            mColouredFirst = std::min(mColouredFirst, blockNumber);
            mColouredLast = std::max(mColouredLast, blockNumber);
        }
    }
}

void PlainTextSyntaxField::setBlockFormats(const QTextBlock& block,
                                           const QList<QTextLayout::FormatRange>& formats)
{
    const int number = block.blockNumber();
    if (!formats.isEmpty() || marked(number)) {
        QTextLayout* layout = block.layout();
        // Only the colours are replaced: the spelling marks laid over the same text stay.
        const QList<QTextLayout::FormatRange> merged =
            OverlayFormats::replaceLayer(layout->formats(), OverlayFormats::Colouring, formats);
        if (layout->formats() != merged) {
            layout->setFormats(merged);
            // The document notes the block as changed; telling its layout at once (at the end of the
            // pass) keeps that note from being reported with the next edit of the text.
            const int start = block.position();
            const int end = start + block.length();
            // The layout visits every block of a notice, so a notice covers only blocks that changed:
            // a block away from the stretch starts a new one. The stretch is also told of in slices
            // while a pass goes on, so that its cost falls inside the pass's time budget rather than
            // after it; the repaint that the notices ask for still comes once, after the pass.
            if (mDirtyFrom >= 0 && (start != mDirtyTo || mDirtyBlocks >= DirtySlice))
                flushDirty();
            mDirtyFrom = mDirtyFrom < 0 ? start : mDirtyFrom;
            mDirtyTo = end;
            ++mDirtyBlocks;
            if (!mStyling)
                flushDirty();
        }
    }
    setMark(number, formats.isEmpty() ? Plain : Coloured);
}

QList<QTextLayout::FormatRange>
PlainTextSyntaxField::blockRanges(const QTextBlock& block, std::vector<ColourSpan>::const_iterator& span,
                                  std::vector<ColourSpan>::const_iterator end)
{
    const qint64 blockStart = block.position();
    const qint64 blockEnd = blockStart + block.length() - 1;
    QList<QTextLayout::FormatRange> formats;
    for (; span != end && span->startPoints < blockEnd; ++span) {
        const qint64 from = std::max(span->startPoints, blockStart);
        const qint64 to = std::min(span->startPoints + span->lengthPoints, blockEnd);
        if (to <= from)
            continue;
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(from - blockStart);
        range.length = static_cast<int>(to - from);
        range.format.setForeground(span->colour);
        formats.append(range);
        if (span->startPoints + span->lengthPoints > blockEnd)
            break;
    }
    return formats;
}

void PlainTextSyntaxField::styleStretch(qint64 startPoints, qint64 lengthPoints,
                                        const std::vector<ColourSpan>& spans)
{
    if (mEditor == nullptr)
        return;
    QTextDocument* document = mEditor->document();
    const qint64 end = startPoints + lengthPoints;
    int keptFirst = 0;
    int keptLast = mBlockCount - 1;
    const bool nearOnly = keepsOnlyNearBlocks();
    if (nearOnly)
        keptBlocks(keptFirst, keptLast);
    auto span = spans.cbegin();
    // A stretch is one line of the parse, normally one block; a line separator inside a paragraph
    // makes it more than one.
    for (QTextBlock block = document->findBlock(static_cast<int>(startPoints)); block.isValid();
         block = block.next()) {
        const qint64 blockStart = block.position();
        const qint64 blockEnd = blockStart + block.length() - 1;
        if (blockStart > end)
            break;
        const int number = nearOnly ? block.blockNumber() : 0;
        if (nearOnly && (number < keptFirst || number > keptLast)) {
            // Far from the view: the source tells its colours when it comes near. (The spans of
            // the block are left behind: the next block's skips what lies before it.)
            if (marked(number))
                setBlockFormats(block, {});
            setMark(number, Unlaid);
        } else {
            setBlockFormats(block, blockRanges(block, span, spans.cend()));
        }
        if (blockEnd >= end)
            break;
    }
}

void PlainTextSyntaxField::contentsChanged(int from, int removed, int added)
{
    QTextDocument* document = mEditor == nullptr ? nullptr : mEditor->document();
    if (document == nullptr)
        return;
    const int newCount = document->blockCount();
    const QTextBlock first = document->findBlock(from);
    const QTextBlock last = document->findBlock(from + added);
    const int firstNumber = first.isValid() ? first.blockNumber() : 0;
    const int lastNumber = last.isValid() ? last.blockNumber() : newCount - 1;
    const int oldCount = mBlockCount;
    const int oldLast = lastNumber - (newCount - oldCount);
    mBlockCount = newCount;
    // Until the document has told its layout too: the view is not to be asked meanwhile.
    mEditing = true;
    // The view has not heard of the edit yet: the blocks it shows are found again later.
    mKeptStale = true;
    mLayingStalled = false;
    mAskedFrom = mAskedTo = -1;
    const bool nearOnly = keepsOnlyNearBlocks();
    if (nearOnly && mMarks.size() < static_cast<size_t>(oldCount))
        mMarks.resize(static_cast<size_t>(oldCount), Plain);

    // The stretch that may hold coloured blocks moves with the blocks behind the edit.
    if (mColouredFirst <= mColouredLast) {
        const int shift = newCount - oldCount;
        if (mColouredFirst > oldLast)
            mColouredFirst += shift;
        else if (mColouredFirst > firstNumber)
            mColouredFirst = firstNumber;
        if (mColouredLast >= firstNumber)
            mColouredLast = std::max(mColouredLast + shift, lastNumber);
        mColouredFirst = std::clamp(mColouredFirst, 0, newCount - 1);
        mColouredLast = std::clamp(mColouredLast, 0, newCount - 1);
    }

    // The marks of the blocks that the edit replaced give way to those of the blocks it made.
    const Mark firstWas = mark(firstNumber);
    const Mark lastWas = mark(oldLast);
    bool touchedMarked = false;
    if (static_cast<size_t>(firstNumber) < mMarks.size()) {
        const auto begin = mMarks.begin() + firstNumber;
        const auto end =
            mMarks.begin() + std::min<qsizetype>(std::max(oldLast + 1, firstNumber), mMarks.size());
        touchedMarked = std::find(begin, end, quint8(Coloured)) != end;
        const auto at = mMarks.erase(begin, end);
        mMarks.insert(at, static_cast<size_t>(lastNumber - firstNumber + 1), nearOnly ? Unlaid : Plain);
    }

    // A text that was long may hold blocks without their colours: now every block keeps them.
    if (!nearOnly && oldCount > AllBlocksKept)
        scheduleKeeping();
    const int local = first.isValid() ? from - first.position() : 0;
    const bool inside = firstNumber == lastNumber && oldLast == lastNumber;
    if (touchedMarked && first.isValid()) {
        // Only the blocks at either end of the edit can carry a layout from before it; the ones in
        // between are new. The first keeps what lies before the edit, and, when the edit stayed
        // inside it, what lies behind it, moved along.
        QList<QTextLayout::FormatRange> kept;
        for (QTextLayout::FormatRange range :
             OverlayFormats::layerRanges(first.layout()->formats(), OverlayFormats::Colouring)) {
            if (range.start + range.length <= local) {
                kept.append(range);
            } else if (inside && range.start >= local + removed) {
                range.start += added - removed;
                kept.append(range);
            }
        }
        setMark(firstNumber, Coloured);
        setBlockFormats(first, kept);
        if (lastNumber != firstNumber && last.isValid()) {
            setMark(lastNumber, Coloured);
            setBlockFormats(last, {});
        }
    } else if (nearOnly) {
        setMark(firstNumber, firstWas == Unlaid ? Unlaid : Plain);
    }
    // Blocks whose colours were never laid keep asking for them.
    if (firstWas == Unlaid)
        setMark(firstNumber, Unlaid);
    if (lastWas == Unlaid)
        setMark(lastNumber, Unlaid);
    if (nearOnly) {
        // The blocks an edit made, and a first block whose text is all new, get their colours
        // from the source; typing inside a line moves its colours as in a short text.
        if (!inside && local == 0)
            setMark(firstNumber, Unlaid);
        if (lastNumber != firstNumber)
            setMark(lastNumber, Unlaid);
        scheduleKeeping();
    }
}

void PlainTextSyntaxField::setColourSource(ColourSource source)
{
    mSource = std::move(source);
    mAskedFrom = mAskedTo = -1;
    if (!keepsOnlyNearBlocks()) {
        mKeepTimer.stop();
        return;
    }
    // Blocks that hold no colours may hold them only because nothing has laid them yet: the source
    // tells.
    mMarks.resize(static_cast<size_t>(mBlockCount), Plain);
    for (quint8& each : mMarks)
        each = each == Plain ? quint8(Unlaid) : each;
    mKeptStale = true;
    scheduleKeeping();
}

bool PlainTextSyntaxField::keepsOnlyNearBlocks() const
{
    return mSource != nullptr && mBlockCount > AllBlocksKept;
}

bool PlainTextSyntaxField::shownBlocks(int& first, int& last) const
{
    if (mEditor == nullptr)
        return false;
    const QWidget* view = mEditor->viewport();
    first = mEditor->cursorForPosition(QPoint(0, 0)).blockNumber();
    last = mEditor->cursorForPosition(QPoint(view->width(), view->height())).blockNumber();
    return first >= 0 && last >= first;
}

void PlainTextSyntaxField::keptBlocks(int& first, int& last)
{
    if (!keepsOnlyNearBlocks()) {
        first = 0;
        last = mBlockCount - 1;
        return;
    }
    int shownFirst = 0;
    int shownLast = 0;
    if (mKeptStale && shownBlocks(shownFirst, shownLast)) {
        mKeptFirst = std::max(0, shownFirst - KeptMargin);
        mKeptLast = std::min(mBlockCount - 1, shownLast + KeptMargin);
        mKeptStale = false;
    }
    first = mKeptFirst;
    last = std::min(mKeptLast, mBlockCount - 1);
}

bool PlainTextSyntaxField::layBlocks(int first, int last)
{
    if (mEditor == nullptr || mSource == nullptr)
        return true;
    const QTextDocument* document = mEditor->document();
    last = std::min(last, mBlockCount - 1);
    for (int number = std::max(first, 0); number <= last; ++number) {
        if (mark(number) != Unlaid)
            continue;
        int end = number;
        while (end < last && end - number + 1 < LaidAtOnce && mark(end + 1) == Unlaid)
            ++end;
        const QTextBlock from = document->findBlockByNumber(number);
        const QTextBlock to = document->findBlockByNumber(end);
        std::vector<ColourSpan> spans;
        if (!from.isValid() || !to.isValid() ||
            !mSource(from.position(), qint64(to.position()) + to.length() - 1, spans))
            return false;
        auto span = spans.cbegin();
        for (QTextBlock block = from; block.isValid(); block = block.next()) {
            setBlockFormats(block, blockRanges(block, span, spans.cend()));
            if (block == to)
                break;
        }
        number = end;
    }
    return true;
}

void PlainTextSyntaxField::layShownBlocks()
{
    // The scroll bar may move while the document is in the middle of an edit, which the view has
    // not laid out yet: its blocks are laid once the edit is over.
    if (mSource == nullptr || mEditor == nullptr || mEditing ||
        mEditor->document()->blockCount() != mBlockCount)
        return;
    int first = 0;
    int last = 0;
    if (!shownBlocks(first, last))
        return;
    if (keepsOnlyNearBlocks()) {
        const int keptFirst = std::max(0, first - KeptMargin);
        const int keptLast = std::min(mBlockCount - 1, last + KeptMargin);
        if (mKeptStale || keptFirst != mKeptFirst || keptLast != mKeptLast) {
            mKeptFirst = keptFirst;
            mKeptLast = keptLast;
            mKeptStale = false;
            mLayingStalled = false;
            scheduleKeeping();
        }
    }
    const bool styling = mStyling;
    mStyling = true;
    layBlocks(first, last);
    mStyling = styling;
    if (!mStyling)
        flushDirty();
}

void PlainTextSyntaxField::scheduleKeeping()
{
    if (mSource != nullptr && !mKeepTimer.isActive())
        mKeepTimer.start();
}

void PlainTextSyntaxField::keepNearBlocks()
{
    if (mEditor == nullptr || mSource == nullptr)
        return;
    QElapsedTimer slice;
    slice.start();
    const auto overTime = [&slice] { return double(slice.nsecsElapsed()) / 1e6 > SliceMs; };
    int keptFirst = 0;
    int keptLast = 0;
    keptBlocks(keptFirst, keptLast);
    const QTextDocument* document = mEditor->document();
    const bool styling = mStyling;
    mStyling = true;
    bool done = true;

    // Far blocks give up their colours, from the ends of the stretch that may hold some.
    const auto empty = [this](const QTextBlock& block) {
        if (marked(block.blockNumber())) {
            setBlockFormats(block, {});
            setMark(block.blockNumber(), Unlaid);
        }
    };
    if (mColouredFirst <= mColouredLast && mColouredFirst < keptFirst) {
        const int to = std::min(mColouredLast, keptFirst - 1);
        QTextBlock block = document->findBlockByNumber(mColouredFirst);
        for (int number = mColouredFirst; number <= to && block.isValid(); ++number, block = block.next()) {
            empty(block);
            mColouredFirst = number + 1;
            if ((number & 63) == 0 && overTime()) {
                done = false;
                break;
            }
        }
    }
    if (done && mColouredFirst <= mColouredLast && mColouredLast > keptLast) {
        const int from = std::max(mColouredFirst, keptLast + 1);
        QTextBlock block = document->findBlockByNumber(mColouredLast);
        for (int number = mColouredLast; number >= from && block.isValid();
             --number, block = block.previous()) {
            empty(block);
            mColouredLast = number - 1;
            if ((number & 63) == 0 && overTime()) {
                done = false;
                break;
            }
        }
    }

    // Near blocks get theirs, nearest to the view first.
    if (done && !mLayingStalled) {
        int shownFirst = keptFirst;
        int shownLast = keptFirst;
        if (!shownBlocks(shownFirst, shownLast))
            shownLast = shownFirst;
        if (!layBlocks(shownFirst, shownLast))
            mLayingStalled = true;
        for (int distance = 0; !mLayingStalled; distance += LaidAtOnce) {
            const int belowFrom = shownLast + 1 + distance;
            const int aboveTo = shownFirst - 1 - distance;
            if (belowFrom > keptLast && aboveTo < keptFirst)
                break;
            if (overTime()) {
                done = false;
                break;
            }
            if (belowFrom <= keptLast &&
                !layBlocks(belowFrom, std::min(keptLast, belowFrom + LaidAtOnce - 1)))
                mLayingStalled = true;
            if (aboveTo >= keptFirst && !layBlocks(std::max(keptFirst, aboveTo - LaidAtOnce + 1), aboveTo))
                mLayingStalled = true;
        }
    }
    mStyling = styling;
    if (!mStyling)
        flushDirty();
    if (!done)
        mKeepTimer.start();
}

QList<QTextLayout::FormatRange> PlainTextSyntaxField::blockColours(const QTextBlock& block)
{
    const int number = block.blockNumber();
    const Mark held = mark(number);
    if (held == Plain)
        return {};
    if (held == Coloured)
        return OverlayFormats::layerRanges(block.layout()->formats(), OverlayFormats::Colouring);
    const qint64 start = block.position();
    const qint64 end = start + block.length() - 1;
    if (mSource == nullptr)
        return {};
    if (mAskedFrom < 0 || start < mAskedFrom || end > mAskedTo) {
        // A reader of one block asks for the next soon after (printing reads them all in turn):
        // the colours of the blocks after it come along.
        QTextBlock to = block;
        for (int i = 1; i < LaidAtOnce && to.next().isValid(); ++i)
            to = to.next();
        mAsked.clear();
        qint64 askedTo = qint64(to.position()) + to.length() - 1;
        if (!mSource(start, askedTo, mAsked)) {
            mAsked.clear();
            askedTo = end;
            if (!mSource(start, askedTo, mAsked)) {
                mAskedFrom = mAskedTo = -1;
                return {};
            }
        }
        mAskedFrom = start;
        mAskedTo = askedTo;
    }
    auto span =
        std::lower_bound(mAsked.cbegin(), mAsked.cend(), start, [](const ColourSpan& each, qint64 at) {
            return each.startPoints + each.lengthPoints <= at;
        });
    return blockRanges(block, span, mAsked.cend());
}

bool PlainTextSyntaxField::eventFilter(QObject* watched, QEvent* event)
{
    if (mEditor != nullptr && watched == mEditor->viewport()) {
        // Whatever moved the view (a resize, a wrap, a jump), the blocks it paints have their colours.
        if (event->type() == QEvent::Paint) {
            // No edit is under way while the view paints.
            mEditing = false;
            layShownBlocks();
        } else if (event->type() == QEvent::Resize) {
            mKeptStale = true;
        }
    }
    return QObject::eventFilter(watched, event);
}
