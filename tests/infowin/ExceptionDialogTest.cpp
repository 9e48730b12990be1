/*
 * Checks the text an exception dialog shows for an error and what follows from each way of leaving
 * it. Apart from the first test, the dialog runs as a modal window: a test first registers what to
 * do once that window is up, then makes the call that opens it, and the registered code presses
 * the button that lets the call return. That order matters, because the call blocks until the
 * dialog is gone. Quitting is observed through a counter installed in place of the application's
 * own quit.
 */
#include "ModalWindows.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "core/ValueError.h"
#include "infowin/ExceptionDialog.h"
#include "infowin/ZDK_ReportBugDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using verbexa::test::waitUntil;

namespace {

using verbexa::test::whenModal;

TEST(ExceptionDialogTest, TheDescriptionNamesTheErrorAndItsMessage)
{
    const struct
    {
        std::exception_ptr error;
        const char* text;
    } cases[] = {
        {std::make_exception_ptr(RuntimeException(QStringLiteral("out of <b>luck</b>"))),
         "RuntimeException (out of <b>luck</b>)"},
        {std::make_exception_ptr(RuntimeException()), "RuntimeException"},
        {std::make_exception_ptr(ValueError(QStringLiteral("bad"))), "ValueError (bad)"},
    };
    // An error without a message gives the bare type name, with no empty brackets after it. The
    // first case carries markup, which has to appear letter for letter, hence the check for plain
    // text format.
    for (const auto& c : cases) {
        ExceptionDialog dialog;
        dialog.setException(c.error);
        EXPECT_EQ(dialog.description()->text(), QLatin1String(c.text));
        EXPECT_EQ(dialog.description()->textFormat(), Qt::PlainText);
    }
}

TEST(ExceptionDialogTest, AnErrorRaisedInAHandlerShowsTheDialogAndTheProgramGoesOn)
{
    int quits = 0;
    ExceptionDialog::quitRequest().install([&] { ++quits; });
    QString shown;
    whenModal<ExceptionDialog>([&](ExceptionDialog* dialog) {
        shown = dialog->description()->text();
        dialog->continueButton()->click();
    });
    // Starts as true so that the final check passes only if runGuarded really returned false.
    bool handled = true;
    // Raised from a timer so that the error occurs inside event processing, as it would in a
    // handler.
    QTimer::singleShot(0, [&] {
        handled =
            ExceptionDialog::runGuarded([] { throw RuntimeException(QStringLiteral("handler failed")); });
    });
    bool later = false;
    QTimer::singleShot(50, [&] { later = true; });
    ASSERT_TRUE(waitUntil([&] { return later && !shown.isEmpty(); }));
    EXPECT_FALSE(handled);
    EXPECT_EQ(shown, "RuntimeException (handler failed)");
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ExceptionDialogTest, QuitAsksTheApplicationToQuit)
{
    int quits = 0;
    ExceptionDialog::quitRequest().install([&] { ++quits; });
    whenModal<ExceptionDialog>([](ExceptionDialog* dialog) { dialog->quitButton()->click(); });
    ExceptionDialog::dlgHandleException(std::make_exception_ptr(RuntimeException(QStringLiteral("x"))));
    EXPECT_EQ(quits, 1);
}

TEST(ExceptionDialogTest, ReturnEscapeAndTheWindowManagersCloseNeverQuit)
{
    int quits = 0;
    ExceptionDialog::quitRequest().install([&] { ++quits; });
    bool stillUpAfterKeys = false;
    whenModal<ExceptionDialog>([&](ExceptionDialog* dialog) {
        // The keys are sent straight to the dialog, so the result does not depend on which widget
        // has the focus. Visibility is noted before close(), which is meant to end the dialog
        // without a quit.
        for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(dialog, &press);
        }
        stillUpAfterKeys = dialog->isVisible();
        dialog->close();
    });
    ExceptionDialog::dlgHandleException(std::make_exception_ptr(RuntimeException(QStringLiteral("x"))));
    EXPECT_TRUE(stillUpAfterKeys);
    EXPECT_EQ(quits, 0);
}

TEST(ExceptionDialogTest, ASubmittedReportBringsTheDialogBackWithTheSameText)
{
    DialogResponder::install(std::make_shared<ScriptedDialogResponder>());
    QString reportError;
    QString secondText;
    whenModal<ExceptionDialog>([&](ExceptionDialog* dialog) {
        // The handlers nest in the order the windows appear: each one is registered just before
        // the click that leads to the next window. The last one presses Continue, which lets the
        // outer call return.
        whenModal<ZDK_ReportBugDialog>([&](ZDK_ReportBugDialog* reporter) {
            reportError = reporter->errorText();
            whenModal<ExceptionDialog>([&](ExceptionDialog* again) {
                secondText = again->description()->text();
                again->continueButton()->click();
            });
            reporter->cancelButton()->click();
        });
        dialog->reportButton()->click();
    });
    ExceptionDialog::dlgHandleException(std::make_exception_ptr(RuntimeException(QStringLiteral("lost"))));
    EXPECT_EQ(reportError, "RuntimeException (lost)");
    EXPECT_EQ(secondText, "RuntimeException (lost)");
}

} // namespace
