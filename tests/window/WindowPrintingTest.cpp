#include "WindowTestSupport.h"

#include "ModalWindows.h"
#include "TestSupport.h"

#include "core/DialogResponder.h"
#include "editing/TranscriptField.h"
#include "menus/MenuBar1.h"
#include "menus/MenuItem.h"
#include "prefsui/Printer.h"
#include "transcript/TranscriptContent.h"
#include "window/WindowServices.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace verbexa::test;

namespace {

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
        WindowServices::floatingLayer.install(WindowServices::FloatingLayer{
            [this] { return floatingShown; }, [this](bool shown) { floatingShown = shown; }});
        auto document = std::make_unique<TranscriptDocument>();
        document->setTranscript(TranscriptContent::fromString(
            QStringLiteral("[00:00:01.00] The opening words of the interview.\nAnd the second line.")));
        window = newWindow(std::move(document));
    }

    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    bool floatingShown = true;
    std::unique_ptr<TranscriptWindow> window;
    TempFolder folder;
};

TEST_F(WindowPrinting, PrintsTheTranscriptWithTheFloatingWindowsHiddenMeanwhile)
{
    const QString pdf = folder.file(QStringLiteral("printed.pdf"));
    bool hiddenDuringJob = false;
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
    EXPECT_TRUE(text.contains(QStringLiteral("page 1"))) << text.toStdString();
}

TEST_F(WindowPrinting, HiddenFloatingWindowsStayHidden)
{
    floatingShown = false;
    Printer::printDialogHook().install([](QPrinter&) { return false; });
    window->print();
    EXPECT_FALSE(floatingShown);
    EXPECT_EQ(responder->count(), 0);
}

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

TEST_F(WindowPrinting, APrintJobThatFailsWithAnErrorStillBringsTheFloatingWindowsBack)
{
    Printer::printDialogHook().install([](QPrinter&) -> bool { throw std::runtime_error("no printer"); });
    EXPECT_THROW(window->print(), std::runtime_error);
    EXPECT_TRUE(floatingShown);
}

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
        return false;
    });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FilePageSetup")));
    EXPECT_EQ(pageSetups, 2);

    MenuBar1& bar = MenuBar1::shared();
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("FilePageSetup"))->isEnabled());
}

TEST_F(WindowPrinting, TheRealPageSetupDialogRunsAndItsChoiceStays)
{
    QString title;
    whenModal<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
        title = dialog->windowTitle();
        // As the user does it: the dialog's own Landscape button, then OK.
        if (auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape")))
            landscape->click();
        dialog->accept();
    });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FilePageSetup")));
    EXPECT_FALSE(title.isEmpty());
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    Printer::printDialogHook().install([&](QPrinter& printer) {
        orientation = printer.pageLayout().orientation();
        return false;
    });
    window->print();
    EXPECT_EQ(orientation, QPageLayout::Landscape);
    EXPECT_EQ(responder->count(), 0);
}

} // namespace
