/*
 * Prints generated transcripts to PDF through VX_Printer and reads the result back with pdfinfo,
 * pdftotext and pdftoppm, so those programs must be on the path. A test fills the source, points
 * the printer at a file with toPdf, prints, and then compares page count, text or pixels with what
 * was put in. An installed hook answers the print dialog, so no window waits for a user. The
 * margin conversion test prints nothing and reads the computed margins directly.
 */
#include "TestSupport.h"

#include "prefsui/Printer.h"
#include "prefsui/TranscriptPrintSource.h"
#include "prefsui/VX_Printer.h"
#include "settings/PrintMargins.h"
#include "settings/PrintUnits.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <stdexcept>

using verbexa::test::TempFolder;

namespace {

// A transcript window as printing sees it: a title and a styled text.
class TranscriptSource final : public TranscriptPrintSource
{
public:
    QString printTitle() override
    {
        // Lets a test make a print job fail from inside, while the printer is asking for the
        // title.
        if (throwFromTitle)
            throw std::runtime_error("title unavailable");
        return title;
    }
    const QTextDocument& printText() override { return text; }
    QString printFontName() override { return QStringLiteral("DejaVu Sans"); }
    double printFontSize() override { return fontSize; }

    // count lines "Line NNNN [00:MM:SS.00] spoken words", the timecode in blue.
    void fill(int count)
    {
        // The size is copied into the document here, so a test that wants another fontSize must
        // set it before calling fill.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(fontSize);
        text.setDefaultFont(font);
        QTextCursor cursor(&text);
        // Both formats are passed explicitly; text inserted without one would take on the blue of
        // the timecode before it.
        QTextCharFormat plain;
        QTextCharFormat timecode;
        timecode.setForeground(QColor(0x00, 0x00, 0xB0));
        for (int i = 1; i <= count; ++i) {
            if (i > 1)
                cursor.insertBlock();
            cursor.insertText(QStringLiteral("Line %1 ").arg(i, 4, 10, QLatin1Char('0')), plain);
            cursor.insertText(QStringLiteral("[00:%1:%2.00]")
                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i % 60, 2, 10, QLatin1Char('0')),
                              timecode);
            cursor.insertText(QStringLiteral(" spoken words"), plain);
        }
    }

    QString title = QStringLiteral("Interview Transcript");
    QTextDocument text;
    double fontSize = 12;
    bool throwFromTitle = false;
};

// Returns standard output only and waits at most 60 seconds. The exit code is not looked at: a
// program that cannot start yields an empty string, which callers notice through their own checks.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class TranscriptPrintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Accepts the dialog without changing the printer. It is installed again before each test,
        // which also replaces the refusing hook that one test leaves behind.
        Printer::printDialogHook().install([](QPrinter&) { return true; });
    }

    // Must run before printing, since the job takes its output file and paper from this setup.
    // Letter paper is 612 x 792 points, the numbers the page checks rely on.
    void toPdf(VX_Printer& printer, const QString& path)
    {
        QPrinter& setup = printer.pageSetup();
        setup.setOutputFormat(QPrinter::PdfFormat);
        setup.setOutputFileName(path);
        setup.setPageSize(QPageSize(QPageSize::Letter));
    }

    // Gives -1 when pdfinfo reports no page count, as for a file that does not exist, so a failure
    // cannot pass for a real count.
    qint64 pageCount(const QString& pdf)
    {
        const auto match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run("pdfinfo", {pdf}));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    TempFolder mFolder;
    TranscriptSource mSource;
};

TEST_F(TranscriptPrintingTest, FiftyPagesWithHeaderFooterAndEveryLineOnce)
{
    mSource.fill(2000);
    struct Case
    {
        QRectF margins;
        qint64 unit;
        // The expected margin in whole points: 2 cm is 2 / 2.54 * 72 = 56.69, cut to 56.
        int marginPoints;
    };
    for (const Case& c :
         {Case{PrintMargins::newPrintMargins(1, 1, 1, 1), PrintUnits::Inches, 72},
          Case{PrintMargins::newPrintMargins(2.54, 2.54, 2.54, 2.54), PrintUnits::Centimetres, 72},
          Case{PrintMargins::newPrintMargins(2, 2, 2, 2), PrintUnits::Centimetres, 56}}) {
        SCOPED_TRACE(c.marginPoints);
        // The unit is part of the name because the inch case and the first centimetre case both
        // have 72 points and would otherwise share a file.
        const QString pdf = mFolder.file(QStringLiteral("out-%1-%2.pdf").arg(c.unit).arg(c.marginPoints));
        VX_Printer printer(mSource);
        toPdf(printer, pdf);
        ASSERT_EQ(printer.printTranscript(c.margins, c.unit), Printer::PrintResultDone);
        const qint64 pages = pageCount(pdf);
        ASSERT_GE(pages, 40);
        EXPECT_EQ(printer.pageNumber(), pages);
        EXPECT_TRUE(run("pdfinfo", {pdf}).contains(QStringLiteral("612 x 792 pts")));

        // Each page: the title first, "page N" last, and the body lines in order, none lost or doubled.
        int expected = 1;
        for (qint64 page = 1; page <= pages; ++page) {
            // Equal -f and -l values extract a single page, and the final "-" sends the text to
            // standard output, where run collects it.
            const QString text = run(
                "pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
            QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (QString& line : lines)
                line = line.trimmed();
            // Trimming has turned lines of mere white space into empty strings, which
            // SkipEmptyParts came too early to drop. Left in, one could become the last line and
            // hide the footer.
            lines.removeAll(QString());
            lines.removeAll(QStringLiteral("\f"));
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines.first(), mSource.title) << page;
            EXPECT_EQ(lines.last(), QStringLiteral("page %1").arg(page));
            for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
                EXPECT_TRUE(
                    lines.at(i).startsWith(QStringLiteral("Line %1 ").arg(expected, 4, 10, QLatin1Char('0'))))
                    << page << ": " << lines.at(i).toStdString();
                // The count runs on across pages and rises even after a mismatch, so one lost line
                // makes the lines after it fail too. Starting at 1, it ends at 2001 after 2000
                // lines.
                ++expected;
            }
        }
        EXPECT_EQ(expected, 2001);

        // The first page as pixels: nothing drawn outside the margins, and the timecodes in their colour.
        const QString prefix = mFolder.file(QStringLiteral("page"));
        // At 72 dots per inch one pixel is one point, so pixel positions compare directly with
        // marginPoints. With -singlefile no page number is added to the name, which makes the
        // result prefix plus ".png".
        run("pdftoppm", {"-f", "1", "-l", "1", "-r", "72", "-png", "-singlefile", pdf, prefix});
        QImage image(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(612, 792));
        // The bounds start inside out, so the first inked pixel sets all four; a blank page would
        // keep -1 as its maximum and fail below.
        int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
        int blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 240 && pixel.green() > 240 && pixel.blue() > 240)
                    continue;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
                // The timecode blue is 0xB0, or 176, with no red or green. The limits leave room
                // for softened glyph edges and still exclude black text, whose blue is low.
                if (pixel.blue() > 120 && pixel.red() < 80 && pixel.green() < 80)
                    ++blue;
            }
        }
        EXPECT_GE(minX, c.marginPoints);
        EXPECT_GE(minY, c.marginPoints);
        EXPECT_LE(maxX, 612 - c.marginPoints);
        EXPECT_LE(maxY, 792 - c.marginPoints);
        // The text starts near the left margin and the footer ends near the bottom one.
        EXPECT_LE(minX, c.marginPoints + 4);
        // With 72-point margins the lowest ink must lie between 708 and 720.
        EXPECT_GE(maxY, 792 - c.marginPoints - 12);
        EXPECT_GT(blue, 1000);
    }
}

TEST_F(TranscriptPrintingTest, AnEmptyTranscriptPrintsOnePage)
{
    const QString pdf = mFolder.file(QStringLiteral("empty.pdf"));
    VX_Printer printer(mSource);
    toPdf(printer, pdf);
    ASSERT_EQ(printer.printTranscript(PrintMargins::newPrintMargins(1, 1, 1, 1), PrintUnits::Inches), 0);
    EXPECT_EQ(pageCount(pdf), 1);
    const QString text = run("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains(mSource.title));
    EXPECT_TRUE(text.contains(QStringLiteral("page 1")));
    // The source's text is 12 points, so its size does not reach the print font unchanged, while
    // the font name does.
    EXPECT_EQ(printer.printFont().mSize, 11);
    EXPECT_EQ(printer.printFont().mName, QStringLiteral("DejaVu Sans"));
}

TEST_F(TranscriptPrintingTest, NoRoomForALineStopsTheJob)
{
    mSource.fontSize = 500;
    mSource.fill(3);
    struct Case
    {
        // In inches on 8.5 x 11 paper: the second case takes 10 of the 11 inches of height, and
        // the third asks for 10 inches across a width of 8.5.
        QRectF margins;
    };
    // A line taller than the body band; a band of nothing; margins crossing each other.
    for (const Case& c :
         {Case{PrintMargins::newPrintMargins(1, 1, 1, 1)}, Case{PrintMargins::newPrintMargins(5, 1, 5, 1)},
          Case{PrintMargins::newPrintMargins(1, 5, 1, 5)}}) {
        const QString pdf = mFolder.file(QStringLiteral("none.pdf"));
        VX_Printer printer(mSource);
        toPdf(printer, pdf);
        printer.setMarginsWithUnits(c.margins, PrintUnits::Inches);
        EXPECT_EQ(printer.handlePrint(true), Printer::PrintResultNoPrintableArea);
        // The cases share one path, so a file left behind by one would also fail those after it.
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(TranscriptPrintingTest, AnAcceptedDialogWhosePrinterFailsIsReported)
{
    mSource.fill(3);
    VX_Printer printer(mSource);
    // The folder does not exist, so opening the PDF fails although the hook accepted the dialog.
    toPdf(printer, mFolder.file(QStringLiteral("no/such/folder/out.pdf")));
    printer.setMarginsWithUnits(PrintMargins::newPrintMargins(1, 1, 1, 1), PrintUnits::Inches);
    EXPECT_EQ(printer.handlePrint(true), Printer::PrintResultPrinterNotOpened);
    // A cancelled dialog is silent.
    Printer::printDialogHook().install([](QPrinter&) { return false; });
    // The output path is still unusable, so getting Done instead of PrintResultPrinterNotOpened
    // shows that no printing was attempted.
    EXPECT_EQ(printer.handlePrint(true), Printer::PrintResultDone);
}

// The second job reuses the same printer object and file, so it succeeds only if the exception
// left no job open on them. Its three pages are those of a complete run of 100 lines.
TEST_F(TranscriptPrintingTest, AStepThatThrowsStillEndsThePage)
{
    mSource.fill(100);
    const QString pdf = mFolder.file(QStringLiteral("again.pdf"));
    VX_Printer printer(mSource);
    toPdf(printer, pdf);
    printer.setMarginsWithUnits(PrintMargins::newPrintMargins(1, 1, 1, 1), PrintUnits::Inches);
    mSource.throwFromTitle = true;
    EXPECT_THROW(printer.handlePrint(true), std::runtime_error);
    mSource.throwFromTitle = false;
    ASSERT_EQ(printer.handlePrint(true), Printer::PrintResultDone);
    EXPECT_EQ(pageCount(pdf), 3);
}

// Fractions are cut, not rounded: 1 cm is 28.35 points and gives 28, 2.5 cm is 70.87 and gives 70,
// 0.3 inch is 21.6 and gives 21. Exact inches such as 2.54 cm must still reach 72. The raw units 0
// and 4 convert as inches.
TEST_F(TranscriptPrintingTest, MarginsConvertTruncatingToWholePoints)
{
    struct Case
    {
        double value;
        qint64 unit;
        qint64 points;
    };
    VX_Printer printer(mSource);
    printer.pageSetup().setPageSize(QPageSize(QPageSize::Letter));
    // Read before any margin is set and subtracted below, so that only the converted margin is
    // compared.
    const qint64 paperLeft = printer.getLeftMargin();
    for (const Case& c : {Case{1, PrintUnits::Centimetres, 28}, Case{2.5, PrintUnits::Centimetres, 70},
                          Case{0.3, PrintUnits::Inches, 21}, Case{2.54, PrintUnits::Centimetres, 72},
                          Case{25.4, PrintUnits::Millimetres, 72}, Case{1, 0, 72}, Case{1, 4, 72}}) {
        printer.setMarginsWithUnits(PrintMargins::newPrintMargins(c.value, c.value, c.value, c.value),
                                    c.unit);
        EXPECT_EQ(printer.getLeftMargin() - paperLeft, c.points) << c.value << " " << c.unit;
    }
    // An upper-case abbreviation and a whole word are both understood, and unit 0 is written as
    // inches.
    EXPECT_EQ(Printer::abbrevToUnit(QStringLiteral("CM")), 2);
    EXPECT_EQ(Printer::abbrevToUnit(QStringLiteral("inches")), 1);
    EXPECT_EQ(Printer::unitToAbbrev(0), QStringLiteral("in"));
}

} // namespace
