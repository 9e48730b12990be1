/*
 * Prints from a real transcript window and checks the resulting PDF, the state of the floating
 * windows and the messages shown. The print and page setup dialogs are mostly replaced by hooks
 * that receive the job's QPrinter, point it at a PDF file and answer true to go on or false to
 * cancel. Poppler's command line tools then read the file back as text, pixels, fonts and page
 * count, so they must be installed. A flag in the fixture plays the floating windows: printing
 * hides them through it, and the tests read it during and after the job. The long transcript is
 * checked without a PDF, by drawing its pages straight onto images.
 */
#include "WindowTestSupport.h"

#include "ModalWindows.h"
#include "TestSupport.h"

#include "colouring/PlainTextSyntaxField.h"
#include "colouring/TranscriptColouring.h"
#include "core/DialogResponder.h"
#include "editing/TranscriptField.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "prefsui/Printer.h"
#include "prefsui/StyledTextPrinter.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "transcript/TranscriptContent.h"
#include "window/TranscriptWindowPrintSource.h"
#include "window/WindowServices.h"

#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace verbexa::test;

namespace {

// The "-" makes pdftotext write to its standard output instead of a file next to the PDF. If the
// tool can't start, the result is an empty string, so the caller's text checks fail and show it.
QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class WindowPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogResponder::install(responder);
        // Replaces the floating layer by a getter and a setter over floatingShown, so a test can
        // set the state before a job and sample it at a chosen moment. This comes before the
        // window is made, so the window finds the replacement from its start.
        WindowServices::floatingLayer.install(WindowServices::FloatingLayer{
            [this] { return floatingShown; }, [this](bool shown) { floatingShown = shown; }});
        auto document = std::make_unique<TranscriptDocument>();
        document->setTranscript(TranscriptContent::fromString(
            QStringLiteral("[00:00:01.00] The opening words of the interview.\nAnd the second line.")));
        window = newWindow(std::move(document));
    }

    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    // Declared before window because members are destroyed in reverse order: the installed
    // functions can still reach the flag while the window goes away.
    bool floatingShown = true;
    std::unique_ptr<TranscriptWindow> window;
    TempFolder folder;
};

TEST_F(WindowPrinting, PrintsTheTranscriptWithTheFloatingWindowsHiddenMeanwhile)
{
    const QString pdf = folder.file(QStringLiteral("printed.pdf"));
    bool hiddenDuringJob = false;
    // The hook runs in the middle of the job, the only point where the hidden state can be seen,
    // since the windows are back when handleMenuItem returns. It does what the user would do in
    // the dialog: choose a target and accept.
    Printer::printDialogHook().install([&](QPrinter& printer) {
        hiddenDuringJob = !floatingShown;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FilePrint")));
    EXPECT_TRUE(hiddenDuringJob);
    EXPECT_TRUE(floatingShown);
    EXPECT_EQ(responder->count(), 0);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("The opening words of the interview."))) << text.toStdString();
    // The transcript has no such words, so they show that printing adds a page number of its own.
    EXPECT_TRUE(text.contains(QStringLiteral("page 1"))) << text.toStdString();
}

// The page shows the timecodes in the colour the window paints them in: the colouring lays its
// colours over the field's lines rather than into the text.
TEST_F(WindowPrinting, TimecodesPrintInTheirWindowColour)
{
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines.append(QStringLiteral("[00:00:%1.00] words").arg(i, 2, 10, QLatin1Char('0')));
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(lines.join(u'\n')));
    window = newWindow(std::move(document));
    // The font's name and size matter at the end of the test, where the PDF's fonts and its page
    // count are checked.
    window->transcriptField()->setTranscriptFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    // The colouring works from a timer, so the layout has no colours to compare before it has
    // stopped.
    ASSERT_TRUE(waitUntil([&] { return !window->colouring().styleTimer().isActive(); }, 30000));
    const QTextBlock first = window->transcriptField()->document()->firstBlock();
    ASSERT_FALSE(first.layout()->formats().isEmpty());
    // The layout's formats are the colours laid over the line; the fragment's format below is what
    // the text itself holds. The two must differ, or a print that ignored the overlay would pass
    // as well.
    const QColor colour = first.layout()->formats().first().format.foreground().color();
    ASSERT_EQ(colour, InstalledPreferences::get().timecodeColor());
    // The colouring's own, not one the text itself carries.
    ASSERT_NE(first.begin().fragment().charFormat().foreground().color(), colour);

    const QString pdf = folder.file(QStringLiteral("coloured.pdf"));
    Printer::printDialogHook().install([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ASSERT_TRUE(window->handleMenuItem(QStringLiteral("FilePrint")));
    const QString prefix = folder.file(QStringLiteral("page"));
    QProcess render;
    // Renders page 1 alone at 100 dpi. With -singlefile the tool adds no page number to the name,
    // so the image is exactly prefix plus ".png".
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                  QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, prefix});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // Ink that is no grey is the timecodes' (the rest is black text on white), and its hue is the
    // window's colour: the edges of letters blend with the white paper, which keeps the hue.
    qint64 coloured = 0;
    qint64 matching = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            const int high = std::max({pixel.red(), pixel.green(), pixel.blue()});
            const int low = std::min({pixel.red(), pixel.green(), pixel.blue()});
            // The spread between the strongest and weakest channel tells colour from grey: (200,
            // 40, 40) has 160 and counts, (120, 120, 120) has 0 and doesn't. Very pale letter
            // edges fall below 80 too and are left out.
            if (high - low < 80)
                continue;
            ++coloured;
            // Hue is an angle, so the shorter way round counts: 355 and 5 are 350 apart by
            // subtraction but 10 on the circle, which is a match.
            const int apart = std::abs(pixel.hsvHue() - colour.hsvHue());
            if (std::min(apart, 360 - apart) <= 15)
                ++matching;
        }
    }
    // Without a minimum, a page with no colour at all would pass the next check, as 0 >= 0.
    EXPECT_GT(coloured, 500);
    EXPECT_GE(matching, coloured * 95 / 100) << matching << " of " << coloured;

    // In the field's font and size: 30 lines of 20 points fill most of a page but not two.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    // The family "DejaVu Serif" appears in the PDF without its space.
    EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains(QStringLiteral("DejaVuSerif")));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    // The line break in the pattern keeps a count such as 20 from matching as 2.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
}

// The share of the ink on a page that is no grey: the timecodes' (the rest is black text).
double colouredShare(const QImage& page)
{
    // Only ink enters the share, so a page's white space doesn't change it and pages filled to
    // different heights can be compared.
    qint64 ink = 0;
    qint64 coloured = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            const int high = std::max({pixel.red(), pixel.green(), pixel.blue()});
            const int low = std::min({pixel.red(), pixel.green(), pixel.blue()});
            // Judged by the weakest channel: white paper has 255 and is skipped, while a pure red
            // has 0 and stays in as ink.
            if (low > 200)
                continue;
            ++ink;
            if (high - low >= 80)
                ++coloured;
        }
    }
    // A blank page gives 0 rather than a division by zero, and so fails the callers' lower limits.
    return ink == 0 ? 0 : double(coloured) / double(ink);
}

// A long transcript keeps its colours on the field's blocks near the view only; the printed text
// still has every line's timecode in its colour.
TEST_F(WindowPrinting, FarLinesOfALongTranscriptPrintInTheirColoursToo)
{
    // Built on the limit itself, so the transcript stays too long for all blocks to keep their
    // colours even if the limit is changed.
    const int count = PlainTextSyntaxField::AllBlocksKept + 3000;
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("[00:%1:%2.00] words of line %3")
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .arg(i));
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(lines.join(u'\n')));
    window = newWindow(std::move(document));
    // Two waits, because the blocks near the view have their own pending state beside the style
    // timer. The check on the far block is meaningful only when both have settled.
    ASSERT_TRUE(waitUntil([&] { return !window->colouring().styleTimer().isActive(); }, 60000));
    ASSERT_TRUE(waitUntil([&] { return !window->colouring().nearBlocksPending(); }, 60000));
    const QTextDocument& text = *window->transcriptField()->document();
    // Makes sure a block near the end really has no colours in the field, so those found below
    // can't have been read from its layout.
    ASSERT_TRUE(text.findBlockByNumber(count - 10).layout()->formats().isEmpty());

    // What printing reads of each block: the colour of its timecode.
    TranscriptWindowPrintSource source(*window);
    const QColor colour = InstalledPreferences::get().timecodeColor();
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QList<QTextLayout::FormatRange> colours = source.printColours(block);
        // Stops at the first wrong line, which keeps first() from being called on an empty list
        // and avoids thousands of failures with one cause.
        ASSERT_EQ(colours.size(), 1) << "line " << block.blockNumber();
        EXPECT_EQ(colours.first().start, 0);
        // The length of a timecode with its brackets: "[00:02:05.00]" has 13 characters.
        EXPECT_EQ(colours.first().length, 13);
        ASSERT_EQ(colours.first().format.foreground().color(), colour) << "line " << block.blockNumber();
    }

    // And what it draws: pages far from the view have as much coloured ink as the first.
    QImage page(600, 800, QImage::Format_RGB32);
    StyledTextPrinter printer(source.printText(), &page, page.width(),
                              [&](const QTextBlock& block) { return source.printColours(block); });
    // A tiny target for the pages nobody looks at. They still have to be drawn, because it is
    // drawBlock that moves the printer on through the text.
    QImage skipped(8, 8, QImage::Format_RGB32);
    QPainter skipping(&skipped);
    // Draws the next page, onto the image if it is to be looked at. The height is the full page's
    // in both cases, so skipped pages break at the same places. A skipped page returns 0, which
    // the loop ignores.
    const auto draw = [&](bool look) {
        page.fill(Qt::white);
        QPainter painter(&page);
        EXPECT_TRUE(printer.drawBlock(look ? painter : skipping, 0, 0, page.height()));
        painter.end();
        return look ? colouredShare(page) : 0.0;
    };
    const double first = draw(true);
    EXPECT_GT(first, 0.2);
    int pages = 1;
    while (!printer.eof()) {
        // Here pages is the number already drawn, so the pages looked at are those that follow
        // 150, 300, 450 and so on. Measuring pixels on a few is enough and keeps the test quick.
        const bool look = pages % 150 == 0;
        const double share = draw(look);
        if (look) {
            // Relative to the first page, as the share depends on font and layout: with 0.30
            // there, a far page needs more than 0.24.
            EXPECT_GT(share, first * 0.8) << "page " << pages;
        }
        ++pages;
    }
    // More than 450 pages means the loop ran with 150, 300 and 450, so at least three far pages
    // were measured.
    EXPECT_GT(pages, 450);
}

// Printing must bring back the earlier state, not simply show the windows. The hook's false is a
// cancelled dialog, which is no error and so gives no message.
TEST_F(WindowPrinting, HiddenFloatingWindowsStayHidden)
{
    floatingShown = false;
    Printer::printDialogHook().install([](QPrinter&) { return false; });
    window->print();
    EXPECT_FALSE(floatingShown);
    EXPECT_EQ(responder->count(), 0);
}

// The margins are checked before the print dialog comes up, so the hook must not run. The flag is
// sampled inside the message's handler because the windows are still hidden while the user reads
// it and return only afterwards.
TEST_F(WindowPrinting, MarginsWithoutRoomAreReportedAndTheFloatingWindowsComeBack)
{
    bool dialogShown = false;
    Printer::printDialogHook().install([&](QPrinter&) {
        dialogShown = true;
        return true;
    });
    window->getDocument()->setPrintMargins(QRectF(6, 1, 6, 1));
    window->getDocument()->setPrintUnits(1);
    bool hiddenDuringMessage = false;
    responder->setHandler([&](const DialogRequest&) {
        hiddenDuringMessage = !floatingShown;
        return DialogAnswer::pressed(DialogAnswer::Button::Action);
    });
    window->print();
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message, QStringLiteral("Print margins overlap."));
    EXPECT_EQ(responder->last().title, QStringLiteral("Printing Cancelled"));
    EXPECT_TRUE(hiddenDuringMessage);
    EXPECT_TRUE(floatingShown);
}

// The exception leaves print() unchanged, so the windows have to be restored while the stack
// unwinds and not just on a normal return.
TEST_F(WindowPrinting, APrintJobThatFailsWithAnErrorStillBringsTheFloatingWindowsBack)
{
    Printer::printDialogHook().install([](QPrinter&) -> bool { throw std::runtime_error("no printer"); });
    EXPECT_THROW(window->print(), std::runtime_error);
    EXPECT_TRUE(floatingShown);
}

// The two hooks compare the address of the printer they are given: page setup and printing must
// share one QPrinter, or the chosen orientation would be lost between them.
TEST_F(WindowPrinting, PageSetupMakesThePageSetupThatTheNextPrintUses)
{
    QPrinter* setUp = nullptr;
    int pageSetups = 0;
    Printer::pageSetupDialogHook().install([&](QPrinter& printer) {
        ++pageSetups;
        setUp = &printer;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    const QString pdf = folder.file(QStringLiteral("landscape.pdf"));
    QPrinter* printed = nullptr;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    Printer::printDialogHook().install([&](QPrinter& printer) {
        printed = &printer;
        // Copied out at once, so it shows what page setup left behind before this hook changes the
        // printer.
        orientation = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });

    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FilePageSetup")));
    EXPECT_EQ(pageSetups, 1);
    ASSERT_NE(setUp, nullptr);
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FilePrint")));
    EXPECT_EQ(printed, setUp);
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    EXPECT_EQ(responder->count(), 0);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("The opening words of the interview.")));

    // A second Page Setup shows the same setup again, as the user left it.
    Printer::pageSetupDialogHook().install([&](QPrinter& printer) {
        ++pageSetups;
        EXPECT_EQ(&printer, setUp);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        // Cancels this time; the setup was only to be looked at.
        return false;
    });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FilePageSetup")));
    EXPECT_EQ(pageSetups, 2);

    MenuModel& bar = MenuModel::shared();
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("FilePageSetup"))->isEnabled());
}

TEST_F(WindowPrinting, TheRealPageSetupDialogRunsAndItsChoiceStays)
{
    QString title;
    // Must be set up before the menu command, which runs the dialog modally and returns only after
    // it has been closed. No page setup hook is installed in this test, so Qt's own dialog
    // appears.
    whenModal<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
        title = dialog->windowTitle();
        // As the user does it: the dialog's own Landscape button, then OK.
        if (auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape")))
            landscape->click();
        dialog->accept();
    });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FilePageSetup")));
    // Stays empty if the dialog never came up. If only the button is missing, the orientation
    // check at the end fails instead.
    EXPECT_FALSE(title.isEmpty());
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Reads the orientation and cancels, so nothing is printed.
    Printer::printDialogHook().install([&](QPrinter& printer) {
        orientation = printer.pageLayout().orientation();
        return false;
    });
    window->print();
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    EXPECT_EQ(responder->count(), 0);
}

} // namespace
