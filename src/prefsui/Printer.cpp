/*
 * Runs a print job as a fixed series of steps that a subclass fills in, on one QPrinter kept
 * between jobs. handlePrint() checks the margins, asks the user if told to, lets checkJob()
 * refuse, and then opens a painter that the steps reach through printGraphics(). Before each
 * header, body and footer the print position is set from the margin getters, and PrintPageBreak()
 * repeats that series between pages. The printer counts 72 units to the inch, so margins,
 * positions and font sizes share one scale.
 */
#include "prefsui/Printer.h"

#include "controls/ScrollingContent.h"
#include "settings/PrintUnits.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {

// The paper's corner and size in points, measured from the printable area's corner. The corner is
// zero or negative when the printable area lies inside the paper.
struct PageGeometry
{
    double pageLeft = 0;
    double pageTop = 0;
    double pageWidth = 0;
    double pageHeight = 0;
};

PageGeometry geometryOf(const QPrinter& printer)
{
    // Points, with the origin at the printable area's corner: the paper's corner lies at minus the
    // printable area's offset.
    const QRectF paper = printer.paperRect(QPrinter::Point);
    const QRectF page = printer.pageRect(QPrinter::Point);
    // For paper of 612 by 792 whose printable area starts 18 points in, this gives left -18, top
    // -18 and the full 612 by 792.
    return {paper.left() - page.left(), paper.top() - page.top(), paper.width(), paper.height()};
}

// The painter ends whatever way the job leaves, so the printer never stays held by a dead job.
class PainterScope
{
public:
    PainterScope(QPainter*& slot, QPainter& painter) : mSlot(slot), mPainter(painter) { mSlot = &mPainter; }
    ~PainterScope()
    {
        // The slot is cleared first, so printGraphics() gives null outside a job and not a
        // finished painter.
        mSlot = nullptr;
        if (mPainter.isActive())
            mPainter.end();
    }
    PainterScope(const PainterScope&) = delete;
    PainterScope& operator=(const PainterScope&) = delete;

private:
    QPainter*& mSlot;
    QPainter& mPainter;
};

} // namespace

ProcessHook<Printer::PrinterDialog>& Printer::printDialogHook()
{
    // This default runs the toolkit's own dialog and can be replaced through the hook, for
    // instance to print without a user.
    static ProcessHook<PrinterDialog> hook([](QPrinter& printer) {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    });
    return hook;
}

ProcessHook<Printer::PrinterDialog>& Printer::pageSetupDialogHook()
{
    static ProcessHook<PrinterDialog> hook([](QPrinter& printer) {
        QPageSetupDialog dialog(&printer);
        // The toolkit's dialog is taller than a 640 by 480 screen leaves room for: there it is made
        // lower and scrolls.
        dialog.adjustSize();
        ScrollingContent::fixedDesign(&dialog);
        return dialog.exec() == QDialog::Accepted;
    });
    return hook;
}

Printer::Printer() = default;
Printer::~Printer() = default;

QPrinter& Printer::pageSetup()
{
    if (!mSetup) {
        mSetup = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // One device unit is one point, so fonts, margins and bands all count in points.
        mSetup->setResolution(72);
    }
    return *mSetup;
}

void Printer::setMargins(qint64 top, qint64 left, qint64 bottom, qint64 right)
{
    mTopMargin = top;
    mLeftMargin = left;
    mBottomMargin = bottom;
    mRightMargin = right;
}

void Printer::setMarginsWithUnits(const QRectF& margins, qint64 unit)
{
    // A unit that is neither centimetres nor millimetres counts as inches.
    double factor = 72.0;
    if (unit == PrintUnits::Centimetres)
        factor = 72.0 / 2.54;
    else if (unit == PrintUnits::Millimetres)
        factor = 72.0 / 25.4;
    // The fraction is cut off, not rounded: 25 mm is 70.87 points and gives 70. The clamp keeps
    // the cast within range, and a value that is not finite gives 0.
    const auto points = [factor](double value) {
        const double scaled = std::trunc(value * factor);
        return std::isfinite(scaled) ? static_cast<qint64>(std::clamp(scaled, -1.0e9, 1.0e9)) : qint64{0};
    };
    // The rectangle holds the bottom margin as top plus height and the right one as left plus
    // width. In inches, top 1 and height 0.5 mean a bottom margin of 1.5, so 108 points.
    setMargins(points(margins.top()), points(margins.left()), points(margins.top() + margins.height()),
               points(margins.left() + margins.width()));
}

qint64 Printer::getLeftMargin()
{
    // Margins count from the paper's edge, positions from the printable area. With pageLeft -18
    // and a margin of 72, printing starts at 54.
    return static_cast<qint64>(std::trunc(geometryOf(pageSetup()).pageLeft)) + mLeftMargin;
}

qint64 Printer::getTopMargin()
{
    return static_cast<qint64>(std::trunc(geometryOf(pageSetup()).pageTop)) + mTopMargin;
}

qint64 Printer::getRightMargin()
{
    const PageGeometry g = geometryOf(pageSetup());
    // With pageLeft -18, a width of 612 and a margin of 72, the right limit is 594 - 72 = 522.
    return static_cast<qint64>(std::trunc(g.pageLeft + g.pageWidth)) - mRightMargin;
}

qint64 Printer::getBottomMargin()
{
    const PageGeometry g = geometryOf(pageSetup());
    return static_cast<qint64>(std::trunc(g.pageTop + g.pageHeight)) - mBottomMargin;
}

void Printer::handlePageSetup()
{
    pageSetupDialogHook().get()(pageSetup());
}

void Printer::setPrintPosition(qint64 x, qint64 y)
{
    mPrintX = x;
    mPrintY = y;
}

qint64 Printer::handlePrint(bool showDialog)
{
    QPrinter& printer = pageSetup();
    // Margins that meet or cross leave no room, and the job ends before any dialog is shown.
    if (getRightMargin() <= getLeftMargin() || getBottomMargin() <= getTopMargin())
        return PrintResultNoPrintableArea;
    // A cancelled dialog is not an error and gives the same result as a finished job.
    if (showDialog && !printDialogHook().get()(printer))
        return PrintResultDone;

    // Clears the result an earlier job may have left. It comes before checkJob(), so a result set
    // from there on is kept.
    mAbandonResult = PrintResultDone;
    const qint64 checked = checkJob();
    if (checked != PrintResultDone)
        return checked;

    QPainter painter;
    if (!painter.begin(&printer))
        return PrintResultPrinterNotOpened;
    // Declared after the painter and so destroyed before it, which keeps the painter alive while
    // the scope ends it.
    PainterScope scope(mPrintGraphics, painter);
    PrintStart();
    mPageNumber = 1;
    setPrintPosition(getLeftMargin(), getTopMargin());
    PrintHeader();
    setPrintPosition(getLeftMargin(), getTopMargin() + mHeaderHeight);
    PrintContents();
    // The footer starts one point above its band: with a bottom limit of 720 and a height of 20,
    // at 699.
    setPrintPosition(getLeftMargin(), getBottomMargin() - mFooterHeight - 1);
    PrintFooter();
    PrintEnd();
    // abandonJob() only records a result. The contents step must return by itself, and the footer
    // and PrintEnd() still run.
    return mAbandonResult;
}

void Printer::PrintPageBreak()
{
    setPrintPosition(getLeftMargin(), getBottomMargin() - mFooterHeight - 1);
    PrintFooter();
    pageSetup().newPage();
    // Counted between footer and header, so the footer still sees the old page's number and the
    // header the new one.
    ++mPageNumber;
    setPrintPosition(getLeftMargin(), getTopMargin());
    PrintHeader();
    setPrintPosition(getLeftMargin(), getTopMargin() + mHeaderHeight);
}

qint64 Printer::abbrevToUnit(const QString& abbrev)
{
    return PrintUnits::abbrevToUnit(abbrev);
}

QString Printer::unitToAbbrev(qint64 unit)
{
    return PrintUnits::unitToAbbrev(unit);
}
