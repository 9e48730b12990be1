#pragma once

#include "controls/FontInfo.h"
#include "prefsui/Printer.h"

#include <memory>

class StyledTextPrinter;
class TranscriptPrintSource;

// Prints one transcript window: its title centred at the top of every page, "page N" centred at
// the bottom, and between them the transcript text with its own fonts and colours, wrapped to the
// margins and cut into pages at whole lines.
class VX_Printer : public Printer
{
public:
    static constexpr qint64 BandHeight = 36;
    static constexpr qint64 LargestBandFontSize = 11;

    explicit VX_Printer(TranscriptPrintSource& window);
    ~VX_Printer() override;

    // The Print command of the transcript window: the document's margins in their unit, the print
    // dialog, the job; a job that cannot run is reported to the user. Returns the job's result.
    qint64 printTranscript(const QRectF& margins, qint64 unit);

    const FontInfo& printFont() const { return mPrintFont; }

protected:
    qint64 checkJob() override;
    void PrintStart() override;
    void PrintHeader() override;
    void PrintContents() override;
    void PrintFooter() override;
    void PrintEnd() override;

private:
    void drawCentred(const QString& text, bool atFoot);

    TranscriptPrintSource& mWindow;
    FontInfo mPrintFont;
    std::unique_ptr<StyledTextPrinter> mStyledTextPrinter;
};
