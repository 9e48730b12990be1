#pragma once

#include "colouring/SyntaxField.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <vector>

class QPlainTextEdit;

// The colouring's view of a plain text editor (the transcript field is one).
//
// Colours are additional formats of the blocks' layouts, the mechanism QSyntaxHighlighter uses:
// they never enter the document, so they neither set its modified flag, nor add undo steps, nor
// raise contentsChange or textChanged. At the end of a pass the layout hears once of the stretch
// of blocks whose colours changed: it lays out again the blocks it shows, drops the laid-out lines
// of the others, and repaints once.
//
// The colours share the layouts' formats with the spelling marks (OverlayFormats): a pass
// replaces only the colours.
//
// Layout formats do not move with the text. When the text changes, the formats of the block that
// the edit falls in are moved along with the characters behind the edit, those that the edit
// touches are dropped (the next parse colours them again), and a block that an edit split or
// joined keeps only what lies before the edit.
//
// A layout is made only for a block that gets or holds colours: the blocks that may hold some
// are marked, so that a text with few timecodes does not get a layout for every line.
//
// Colours kept on a layout take some 140 bytes a block, which a long transcript's million lines
// make well over a hundred megabytes. So once the field has a colour source (which tells the
// colours of any lines of the current text) and its text has more than AllBlocksKept blocks, only
// the blocks shown and KeptMargin blocks on either side keep their colours: a block that the view
// leaves far behind gives them up, and a block that comes near the view gets them from the source.
// The blocks shown always have theirs before they are painted: they are laid when the view
// scrolls and, whatever else moved the view, when it paints.
class PlainTextSyntaxField : public QObject, public SyntaxField
{
    Q_OBJECT

public:
    // A text of at most this many blocks keeps the colours of every block.
    static constexpr int AllBlocksKept = 32768;
    // Blocks before the first shown and after the last shown that keep their colours in a longer
    // text.
    static constexpr int KeptMargin = 4096;

    // Gives the colours of the whole lines that hold the stretch between two positions, as the
    // colouring of the current text paints them (spans in ascending order, in the field's units);
    // false when it cannot tell now.
    using ColourSource =
        std::function<bool(qint64 fromPoints, qint64 toPoints, std::vector<ColourSpan>& spans)>;

    explicit PlainTextSyntaxField(QPlainTextEdit& editor);
    ~PlainTextSyntaxField() override;

    QString text() const override;
    qint64 textLengthPoints() const override;
    QString linesAround(qint64 fromPoints, qint64 toPoints, qint64 maxPoints,
                        qint64& startPoints) const override;
    qint64 positionAt(const QPoint& point) const override;
    QSize viewSize() const override;
    qint64 selectionLength() const override;
    void beginStyling() override;
    void endStyling() override;
    void setPlainTextColour(const QColor& colour) override;
    void styleStretch(qint64 startPoints, qint64 lengthPoints, const std::vector<ColourSpan>& spans) override;

    // Where the colours of blocks away from the view come from; none (the default) and every
    // block keeps its colours.
    void setColourSource(ColourSource source);
    // Whether only the blocks near the view keep their colours now.
    bool keepsOnlyNearBlocks() const;
    // The colours of a block (the colouring's layer of its formats), whether its layout keeps them
    // or not.
    QList<QTextLayout::FormatRange> blockColours(const QTextBlock& block);
    // Whether blocks that came near the view still wait for their colours, or far ones still keep
    // theirs.
    bool nearBlocksPending() const { return mKeepTimer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a block's layout holds of the colours.
    enum Mark : quint8 {
        // No colours.
        Plain = 0,
        // Perhaps some.
        Coloured = 1,
        // None, whatever the block's colours are: they are to be asked of the source.
        Unlaid = 2,
    };

    void contentsChanged(int from, int removed, int added);
    void setBlockFormats(const QTextBlock& block, const QList<QTextLayout::FormatRange>& formats);
    // The block's colours as ranges of its own, from the spans (whose iterator moves past them).
    static QList<QTextLayout::FormatRange> blockRanges(const QTextBlock& block,
                                                       std::vector<ColourSpan>::const_iterator& span,
                                                       std::vector<ColourSpan>::const_iterator end);
    Mark mark(int blockNumber) const;
    void setMark(int blockNumber, Mark mark);
    bool marked(int blockNumber) const { return mark(blockNumber) == Coloured; }

    // The blocks the view shows now.
    bool shownBlocks(int& first, int& last) const;
    // The blocks that keep their colours, from the view (every block in a short text).
    void keptBlocks(int& first, int& last);
    // Gives the unlaid blocks among these their colours from the source; false when it could not.
    bool layBlocks(int first, int last);
    // Lays the blocks shown and starts laying those near them.
    void layShownBlocks();
    // One slice of the blocks near the view laid and far ones emptied.
    void keepNearBlocks();
    void scheduleKeeping();

    QPointer<QPlainTextEdit> mEditor;
    // Per block number: what the block's layout holds of the colours. Shorter than the text when
    // every block keeps its colours: the blocks beyond it hold none.
    std::vector<quint8> mMarks;
    int mBlockCount = 0;
    void flushDirty();

    // The stretch of blocks whose colours changed and that the layout has not been told of.
    int mDirtyFrom = -1;
    int mDirtyTo = -1;
    int mDirtyBlocks = 0;
    // Blocks told of in one notice at most while a pass goes on.
    static constexpr int DirtySlice = 512;
    bool mStyling = false;

    ColourSource mSource;
    // The blocks that keep their colours, as last found from the view; stale after an edit.
    int mKeptFirst = 0;
    int mKeptLast = -1;
    bool mKeptStale = true;
    // Between the document's report of an edit and its end.
    bool mEditing = false;
    // No block outside this stretch is Coloured.
    int mColouredFirst = 0;
    int mColouredLast = -1;
    // Set when the source could not tell, until the view, the text or the colours change.
    bool mLayingStalled = false;
    QTimer mKeepTimer;
    // The most blocks asked of the source at once, and the time one slice of keeping may take.
    static constexpr int LaidAtOnce = 256;
    static constexpr double SliceMs = 4;
    // The colours asked for blocks that keep none, for reads of one block after another.
    qint64 mAskedFrom = -1;
    qint64 mAskedTo = -1;
    std::vector<ColourSpan> mAsked;
};
