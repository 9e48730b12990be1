#pragma once

#include "prefsui/TranscriptPrintSource.h"

class TranscriptWindow;

// What the printer reads of the window: its title and the transcript with the field's fonts.
class TranscriptWindowPrintSource : public TranscriptPrintSource
{
public:
    explicit TranscriptWindowPrintSource(TranscriptWindow& window) : mWindow(window) {}
    QString printTitle() override;
    const QTextDocument& printText() override;
    // The colouring's colours: a long transcript keeps them on the field's blocks only near the
    // view.
    QList<QTextLayout::FormatRange> printColours(const QTextBlock& block) override;
    QString printFontName() override;
    double printFontSize() override;

private:
    TranscriptWindow& mWindow;
};
