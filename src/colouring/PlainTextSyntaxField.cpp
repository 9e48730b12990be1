#include "colouring/PlainTextSyntaxField.h"

#include "editing/OverlayFormats.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

PlainTextSyntaxField::PlainTextSyntaxField(QPlainTextEdit& editor) : mEditor(&editor)
{
    mBlockCount = editor.document()->blockCount();
    connect(editor.document(), &QTextDocument::contentsChange, this, &PlainTextSyntaxField::contentsChanged);
}

PlainTextSyntaxField::~PlainTextSyntaxField() = default;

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

bool PlainTextSyntaxField::marked(int blockNumber) const
{
    return blockNumber >= 0 && static_cast<size_t>(blockNumber) < mMarks.size() && mMarks[blockNumber] != 0;
}

void PlainTextSyntaxField::setBlockFormats(const QTextBlock& block,
                                           const QList<QTextLayout::FormatRange>& formats)
{
    const int number = block.blockNumber();
    if (formats.isEmpty() && !marked(number))
        return;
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
    if (static_cast<size_t>(number) >= mMarks.size())
        mMarks.resize(static_cast<size_t>(mEditor->document()->blockCount()), 0);
    mMarks[number] = formats.isEmpty() ? 0 : 1;
}

void PlainTextSyntaxField::styleStretch(qint64 startPoints, qint64 lengthPoints,
                                        const std::vector<ColourSpan>& spans)
{
    if (mEditor == nullptr)
        return;
    QTextDocument* document = mEditor->document();
    const qint64 end = startPoints + lengthPoints;
    auto span = spans.begin();
    // A stretch is one line of the parse, normally one block; a line separator inside a paragraph
    // makes it more than one.
    for (QTextBlock block = document->findBlock(static_cast<int>(startPoints)); block.isValid();
         block = block.next()) {
        const qint64 blockStart = block.position();
        const qint64 blockEnd = blockStart + block.length() - 1;
        if (blockStart > end)
            break;
        QList<QTextLayout::FormatRange> formats;
        for (; span != spans.end() && span->startPoints < blockEnd; ++span) {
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
        setBlockFormats(block, formats);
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
    const int oldLast = lastNumber - (newCount - mBlockCount);
    mBlockCount = newCount;

    // The marks of the blocks that the edit replaced give way to those of the blocks it made.
    bool touchedMarked = false;
    if (static_cast<size_t>(firstNumber) < mMarks.size()) {
        const auto begin = mMarks.begin() + firstNumber;
        const auto end =
            mMarks.begin() + std::min<qsizetype>(std::max(oldLast + 1, firstNumber), mMarks.size());
        touchedMarked = std::find(begin, end, quint8(1)) != end;
        const auto at = mMarks.erase(begin, end);
        mMarks.insert(at, static_cast<size_t>(lastNumber - firstNumber + 1), 0);
    }
    if (!touchedMarked || !first.isValid())
        return;

    // Only the blocks at either end of the edit can carry a layout from before it; the ones in
    // between are new. The first keeps what lies before the edit, and, when the edit stayed
    // inside it, what lies behind it, moved along.
    const int local = from - first.position();
    const bool inside = firstNumber == lastNumber && oldLast == lastNumber;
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
    if (static_cast<size_t>(firstNumber) < mMarks.size())
        mMarks[firstNumber] = 1;
    setBlockFormats(first, kept);
    if (lastNumber != firstNumber && last.isValid()) {
        if (static_cast<size_t>(lastNumber) < mMarks.size())
            mMarks[lastNumber] = 1;
        setBlockFormats(last, {});
    }
}
