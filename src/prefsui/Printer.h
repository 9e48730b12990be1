#pragma once

#include "system/ProcessHook.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

// Runs one paginated print job: keeps the page setup between jobs, turns the margins into lines
// on the page, opens the print dialog and drives the steps start, header, contents (with page
// breaks), footer and end, which a subclass supplies. All geometry is in whole points, with the
// origin at the top-left corner of the printer's printable area.
class Printer
{
public:
    static constexpr qint64 PrintResultDone = 0;
    static constexpr qint64 PrintResultNoPrintableArea = 1050;
    static constexpr qint64 PrintResultPrinterNotOpened = 1051;

    // Shows the print (or page setup) dialog for the printer; true when the user confirmed it.
    using PrinterDialog = std::function<bool(QPrinter& printer)>;
    static ProcessHook<PrinterDialog>& printDialogHook();
    static ProcessHook<PrinterDialog>& pageSetupDialogHook();

    Printer();
    virtual ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    void setMargins(qint64 top, qint64 left, qint64 bottom, qint64 right);
    // The margins' top, left, bottom and right in the unit, truncated to whole points.
    void setMarginsWithUnits(const QRectF& margins, qint64 unit);
    void setHeaderHeight(qint64 height) { mHeaderHeight = height; }
    void setFooterHeight(qint64 height) { mFooterHeight = height; }

    virtual qint64 getTopMargin();
    virtual qint64 getLeftMargin();
    virtual qint64 getBottomMargin();
    virtual qint64 getRightMargin();
    qint64 getWidth() { return getRightMargin() - getLeftMargin(); }
    qint64 getPrintX() const { return mPrintX; }
    qint64 getPrintY() const { return mPrintY; }
    void advancePrintX(qint64 distance) { mPrintX += distance; }
    void advancePrintY(qint64 distance) { mPrintY += distance; }
    qint64 remainingSpace() { return getBottomMargin() - mFooterHeight - mPrintY; }
    qint64 pageNumber() const { return mPageNumber; }

    void handlePageSetup();
    // One whole job; a result code above. An accepted dialog whose printer does not open gives
    // PrintResultPrinterNotOpened, as does a job without the dialog. The page is ended in every
    // case, also when a step throws (the exception then reaches the caller).
    qint64 handlePrint(bool showDialog);

    // The kept page setup, made with the platform's defaults on first use.
    QPrinter& pageSetup();

    static qint64 abbrevToUnit(const QString& abbrev);
    static QString unitToAbbrev(qint64 unit);

protected:
    // Asked after the dialog and before the printer opens: a result other than PrintResultDone
    // stops the job before any page is made.
    virtual qint64 checkJob() { return PrintResultDone; }
    // For the contents step: ends the job after the current step with result.
    void abandonJob(qint64 result) { mAbandonResult = result; }
    virtual void PrintStart() {}
    virtual void PrintHeader() {}
    virtual void PrintContents() {}
    virtual void PrintFooter() {}
    virtual void PrintEnd() {}
    // For the contents step: footer, next page, header, print position at the top of the body.
    void PrintPageBreak();

    QPainter* printGraphics() const { return mPrintGraphics; }
    qint64 headerHeight() const { return mHeaderHeight; }
    qint64 footerHeight() const { return mFooterHeight; }

private:
    void setPrintPosition(qint64 x, qint64 y);

    qint64 mTopMargin = 0;
    qint64 mLeftMargin = 0;
    qint64 mBottomMargin = 0;
    qint64 mRightMargin = 0;
    qint64 mHeaderHeight = 0;
    qint64 mFooterHeight = 0;
    qint64 mPageNumber = 0;
    qint64 mPrintX = 0;
    qint64 mPrintY = 0;
    QPainter* mPrintGraphics = nullptr;
    qint64 mAbandonResult = PrintResultDone;
    std::unique_ptr<QPrinter> mSetup;
};
