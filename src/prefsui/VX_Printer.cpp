/*
 * Supplies the steps of a transcript print job and reports the two failures a user can act on.
 * checkJob() measures the text with a throwaway StyledTextPrinter; PrintStart() builds the one
 * that PrintContents() draws from, page after page, until its text is used up, and PrintEnd()
 * drops it. Header and footer share drawCentred() and the font chosen in PrintStart().
 */
#include "prefsui/VX_Printer.h"

#include "controls/DialogUtilities.h"
#include "controls/TextBox.h"
#include "prefsui/StyledTextPrinter.h"
#include "prefsui/TranscriptPrintSource.h"

#include <QPainter>
#include <QPrinter>

#include <cmath>

VX_Printer::VX_Printer(TranscriptPrintSource& window) : mWindow(window) {}

VX_Printer::~VX_Printer() = default;

qint64 VX_Printer::printTranscript(const QRectF& margins, qint64 unit)
{
    setMarginsWithUnits(margins, unit);
    const qint64 result = handlePrint(true);
    if (result == PrintResultNoPrintableArea)
        DialogUtilities::dlgDisplayMessage(
            QStringLiteral("Print margins overlap."),
            QStringLiteral(
                "Your print margins defined in 'Transcript Settings' leave no room to actually print "
                "anything."),
            QStringLiteral("Printing Cancelled"));
    else if (result == PrintResultPrinterNotOpened)
        DialogUtilities::dlgDisplayMessage(
            QStringLiteral("Could not initialize a print job."),
            QStringLiteral("Try using the Page Setup menu item before printing again."),
            QStringLiteral("Printing Failed"));
    // Results other than the two above go back to the caller without a message.
    return result;
}

qint64 VX_Printer::checkJob()
{
    // A body band that cannot hold the tallest line would never make progress: such a job is
    // refused before a page is made, like margins that leave no room at all.
    const qint64 band = getBottomMargin() - getTopMargin() - 2 * BandHeight;
    // The header and footer bands take 36 each, so margins 772 and 700 apart leave 700 and 628 for
    // text, while a distance of 72 or less leaves nothing.
    if (band <= 0)
        return PrintResultNoPrintableArea;
    // Built from the same text, page setup, width and colours as the printer in PrintStart(), so
    // the heights measured here match the lines drawn later.
    StyledTextPrinter probe(mWindow.printText(), &pageSetup(), getWidth(),
                            [this](const QTextBlock& block) { return mWindow.printColours(block); });
    if (probe.tallestLine() > static_cast<double>(band))
        return PrintResultNoPrintableArea;
    return PrintResultDone;
}

void VX_Printer::PrintStart()
{
    setHeaderHeight(BandHeight);
    setFooterHeight(BandHeight);
    mPrintFont = FontInfo();
    mPrintFont.mName = mWindow.printFontName();
    const double size = mWindow.printFontSize();
    // The fraction is dropped before the cap: 9.8 gives 9 and 14.7 gives 11. A size that is not
    // finite becomes 0, since casting it to an integer would be undefined.
    mPrintFont.mSize = std::min<qint64>(LargestBandFontSize,
                                        std::isfinite(size) ? static_cast<qint64>(std::trunc(size)) : 0);
    mStyledTextPrinter = std::make_unique<StyledTextPrinter>(
        mWindow.printText(), &pageSetup(), getWidth(),
        [this](const QTextBlock& block) { return mWindow.printColours(block); });
}

void VX_Printer::drawCentred(const QString& text, bool atFoot)
{
    TextBox box;
    box.setFontInfo(mPrintFont);
    box.setGraphics(printGraphics());
    box.setWidth(getWidth());
    box.setAlign(1);
    box.setText(text);
    // The height depends on the font, width and text set above, so it is read last. With the
    // bottom margin at 756 and a box 14 high, the footer starts at 741.
    const qint64 top = atFoot ? getBottomMargin() - box.getHeight() - 1 : getPrintY();
    box.drawText(top, getPrintX());
}

void VX_Printer::PrintHeader()
{
    drawCentred(mWindow.printTitle(), false);
}

void VX_Printer::PrintFooter()
{
    drawCentred(QStringLiteral("page ") + QString::number(pageNumber()), true);
}

void VX_Printer::PrintContents()
{
    while (mStyledTextPrinter && !mStyledTextPrinter->eof()) {
        if (!mStyledTextPrinter->drawBlock(*printGraphics(), getPrintX(), getPrintY(), remainingSpace())) {
            // No line fits: end here rather than turn out empty pages for ever.
            abandonJob(PrintResultNoPrintableArea);
            return;
        }
        // Breaking only while text remains keeps a blank page from following the last one.
        if (!mStyledTextPrinter->eof())
            PrintPageBreak();
    }
}

void VX_Printer::PrintEnd()
{
    mStyledTextPrinter.reset();
}
