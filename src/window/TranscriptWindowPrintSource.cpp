/*
 * Answers the printer from the live window: each call reads the title, text, colours or font
 * afresh. The text is a reference to the field's own document, so the field must stay alive while
 * it is being printed.
 */
#include "window/TranscriptWindowPrintSource.h"

#include "colouring/TranscriptColouring.h"
#include "editing/TranscriptField.h"
#include "window/TranscriptWindow.h"

QString TranscriptWindowPrintSource::printTitle()
{
    return mWindow.titleText();
}

const QTextDocument& TranscriptWindowPrintSource::printText()
{
    return *mWindow.transcriptField()->document();
}

QList<QTextLayout::FormatRange> TranscriptWindowPrintSource::printColours(const QTextBlock& block)
{
    return mWindow.colouring().blockColours(block);
}

QString TranscriptWindowPrintSource::printFontName()
{
    return mWindow.transcriptField()->font().family();
}

double TranscriptWindowPrintSource::printFontSize()
{
    return mWindow.transcriptField()->font().pointSizeF();
}
