#pragma once

#include "prefsui/StyledTextPrinter.h"

#include <QList>
#include <QString>
#include <QTextLayout>

class QTextBlock;
class QTextDocument;

// What printing needs of a transcript window: its title for the header and its transcript text,
// with the field's fonts and colours, for the body. The transcript window implements it.
class TranscriptPrintSource
{
public:
    virtual ~TranscriptPrintSource() = default;

    virtual QString printTitle() = 0;
    virtual const QTextDocument& printText() = 0;
    // The colours the field shows over a block of that text.
    virtual QList<QTextLayout::FormatRange> printColours(const QTextBlock& block)
    {
        return StyledTextPrinter::layoutColours(block);
    }
    // The transcript field's font family and point size.
    virtual QString printFontName() = 0;
    virtual double printFontSize() = 0;
};
