#include "prefsui/StyledTextPrinter.h"

#include "editing/OverlayFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

QList<QTextLayout::FormatRange> StyledTextPrinter::layoutColours(const QTextBlock& block)
{
    if (block.layout() == nullptr)
        return {};
    return OverlayFormats::layerRanges(block.layout()->formats(), OverlayFormats::Colouring);
}

StyledTextPrinter::StyledTextPrinter(const QTextDocument& text, QPaintDevice* device, qint64 width,
                                     const BlockColours& colours)
    : mText(text.clone())
{
    // The timecode colours are laid over the field's blocks, not held in its text, so a copy of
    // the text lacks them; they are laid over the copy's blocks the same way. The spelling marks
    // are for the screen only.
    QTextBlock copy = mText->begin();
    for (QTextBlock block = text.begin(); block.isValid() && copy.isValid();
         block = block.next(), copy = copy.next()) {
        if (copy.layout() != nullptr)
            copy.layout()->setFormats(colours(block));
    }
    mText->markContentsDirty(0, mText->characterCount());
    mText->documentLayout()->setPaintDevice(device);
    mText->setDocumentMargin(0);
    mText->setTextWidth(static_cast<qreal>(width));
    QAbstractTextDocumentLayout* layout = mText->documentLayout();
    int blockNumber = 0;
    for (QTextBlock block = mText->begin(); block.isValid(); block = block.next(), ++blockNumber) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            mLines.append({blockNumber, i, box.top() + line.y(), line.height(), box.left()});
        }
    }
}

StyledTextPrinter::~StyledTextPrinter() = default;

double StyledTextPrinter::tallestLine() const
{
    double tallest = 0;
    for (const Line& line : mLines)
        tallest = std::max(tallest, line.height);
    return tallest;
}

bool StyledTextPrinter::drawBlock(QPainter& painter, qint64 left, qint64 top, qint64 height)
{
    if (eof())
        return false;
    const double firstTop = mLines.at(mNext).top;
    qsizetype end = mNext;
    while (end < mLines.size() &&
           mLines.at(end).top + mLines.at(end).height - firstTop <= static_cast<double>(height))
        ++end;
    if (end == mNext)
        return false;
    painter.save();
    painter.setPen(Qt::black);
    for (qsizetype i = mNext; i < end; ++i) {
        const Line& entry = mLines.at(i);
        const QTextLine line = mText->findBlockByNumber(entry.block).layout()->lineAt(entry.line);
        // The line draws itself at its own place inside its block, shifted to the block's place here.
        const double blockTop = entry.top - line.y();
        line.draw(&painter, QPointF(static_cast<double>(left) + entry.left,
                                    static_cast<double>(top) + blockTop - firstTop));
    }
    painter.restore();
    mNext = end;
    return true;
}
