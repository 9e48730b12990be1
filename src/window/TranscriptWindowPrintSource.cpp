#include "window/TranscriptWindowPrintSource.h"

#include "editing/TranscriptField.h"
#include "window/TranscriptWindow.h"

QString TranscriptWindowPrintSource::printTitle()
{
    return mWindow.titleText();
}

const QTextDocument& TranscriptWindowPrintSource::printText()
{
    return *mWindow.mTranscript->document();
}

QString TranscriptWindowPrintSource::printFontName()
{
    return mWindow.mTranscript->font().family();
}

double TranscriptWindowPrintSource::printFontSize()
{
    return mWindow.mTranscript->font().pointSizeF();
}
