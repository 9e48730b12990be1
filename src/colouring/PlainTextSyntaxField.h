#pragma once

#include "colouring/SyntaxField.h"

#include <QObject>
#include <QPointer>
#include <QTextBlock>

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
class PlainTextSyntaxField : public QObject, public SyntaxField
{
    Q_OBJECT

public:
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

private:
    void contentsChanged(int from, int removed, int added);
    void setBlockFormats(const QTextBlock& block, const QList<QTextLayout::FormatRange>& formats);
    bool marked(int blockNumber) const;

    QPointer<QPlainTextEdit> mEditor;
    // Per block number: whether the block may hold colours.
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
};
