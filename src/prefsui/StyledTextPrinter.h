#pragma once

#include <QList>
#include <QTextLayout>
#include <QtGlobal>

#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;
class QTextBlock;
class QTextDocument;

// Cuts a styled text into blocks of whole lines, wrapped to a width, each drawn where a page
// has room for it. A line is never split between blocks, never drawn twice, never left out.
class StyledTextPrinter
{
public:
    // The colours laid over a block of the text.
    using BlockColours = std::function<QList<QTextLayout::FormatRange>(const QTextBlock& block)>;
    // The colours that the block's layout holds.
    static QList<QTextLayout::FormatRange> layoutColours(const QTextBlock& block);

    // Lays a copy of text out for device at width points, each block with its colours.
    StyledTextPrinter(const QTextDocument& text, QPaintDevice* device, qint64 width,
                      const BlockColours& colours = layoutColours);
    ~StyledTextPrinter();
    StyledTextPrinter(const StyledTextPrinter&) = delete;
    StyledTextPrinter& operator=(const StyledTextPrinter&) = delete;

    bool eof() const { return mNext >= mLines.size(); }
    // Draws as many of the remaining lines as fit in height, from (left, top); false when not even
    // the next line fits (nothing is drawn then).
    bool drawBlock(QPainter& painter, qint64 left, qint64 top, qint64 height);
    // The tallest line, in points.
    double tallestLine() const;

private:
    struct Line
    {
        int block = 0;
        int line = 0;
        double top = 0;
        double height = 0;
        double left = 0;
    };

    std::unique_ptr<QTextDocument> mText;
    QList<Line> mLines;
    qsizetype mNext = 0;
};
