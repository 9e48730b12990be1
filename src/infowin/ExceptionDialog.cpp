/*
 * Shows an error in a modal dialog and acts on the user's choice. runGuarded catches what the work
 * throws and gives it to dlgHandleException, which creates a dialog, sets the error and enters
 * runModal. The buttons hide the dialog, which ends exec; mReportRequested then tells runModal
 * whether to file a report and show the dialog again or to return. Quit also calls the function
 * held by the quitRequest hook.
 */
#include "infowin/ExceptionDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "core/ZDK_Debug.h"
#include "infowin/ApplicationBugReport.h"
#include "infowin/ZDK_ReportBugDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

namespace {

QString describe(std::exception_ptr error)
{
    try {
        // An exception_ptr can only be looked into by throwing it again. Rethrowing a null one is
        // undefined, so it is skipped and gives an empty text.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return ZDK_Debug::describeException(caught);
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
    return QString();
}

} // namespace

ProcessHook<std::function<void()>>& ExceptionDialog::quitRequest()
{
    static ProcessHook<std::function<void()>> hook([] { QCoreApplication::exit(0); });
    return hook;
}

ExceptionDialog::ExceptionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Oops, an Error"));
    // With CustomizeWindowHint only the listed decorations are requested, so the title bar comes
    // without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(480, 240);
    DialogControls::textLabel(
        this,
        QStringLiteral("Verbexa has encountered an error. A brief description of the error (assuming I "
                       "know that much) is shown below."),
        QRect(20, 14, 440, 34), DialogControls::ParagraphLook);
    // The text is a placeholder until setException replaces it.
    mDescription = DialogControls::textLabel(this, QStringLiteral("Label:"), QRect(43, 60, 387, 57),
                                             DialogControls::ParagraphLook);
    QFont bold = mDescription->font();
    bold.setBold(true);
    mDescription->setFont(bold);
    DialogControls::textLabel(
        this,
        QStringLiteral("Please submit a bug report if you can. I suggest you quit Verbexa now, but if you "
                       "need to save your data, you can try to continue using Verbexa. (No guarantees, "
                       "sorry.)"),
        QRect(20, 129, 436, 59), DialogControls::ParagraphLook);
    mReportButton =
        DialogControls::button(this, QStringLiteral("Submit Bug Report"), QRect(20, 200, 160, 20));
    mContinueButton = DialogControls::button(this, QStringLiteral("Continue"), QRect(288, 200, 80, 20));
    mQuitButton = DialogControls::button(this, QStringLiteral("Quit"), QRect(380, 200, 80, 20));
    setTabOrder(mReportButton, mContinueButton);
    setTabOrder(mContinueButton, mQuitButton);
    connect(mReportButton, &QPushButton::clicked, this, &ExceptionDialog::report);
    connect(mContinueButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(mQuitButton, &QPushButton::clicked, this, [this] { dismiss(true); });
}

void ExceptionDialog::setException(std::exception_ptr error)
{
    mError = std::move(error);
    mDescription->setText(describe(mError));
}

void ExceptionDialog::dismiss(bool quit)
{
    // Hiding a QDialog ends its exec loop. The result code is not used; mReportRequested is what
    // runModal goes by.
    hide();
    if (quit) {
        const auto request = quitRequest().get();
        // With an empty function installed, "Quit" does no more than "Continue".
        if (request)
            request();
    }
}

// Ignoring the event keeps Qt from closing the window itself; dismiss hides it, which ends the
// modal loop in the same way.
void ExceptionDialog::closeEvent(QCloseEvent* event)
{
    // A window manager's close of a window without a close box counts as "Continue".
    event->ignore();
    dismiss(false);
}

void ExceptionDialog::keyPressEvent(QKeyEvent* event)
{
    // No button answers Return or Escape.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted and dropped: QDialog would reject the dialog on Escape and press its default
        // button on Return or Enter.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExceptionDialog::report()
{
    // The modal run ends here; runModal files the report and shows the dialog again.
    mReportRequested = true;
    hide();
}

void ExceptionDialog::fileReport()
{
    std::unique_ptr<ZDK_ReportBugDialog> reporter = ApplicationBugReport::dlgGetBugReporter();
    try {
        // Rethrown to get the std::exception that setError needs. For a null error or one of
        // another type the report still goes out, only without setError.
        if (mError)
            std::rethrow_exception(mError);
    } catch (const std::exception& error) {
        reporter->setError(error);
    } catch (...) {
    }
    // The reporter is destroyed when this function returns, so it lives only as long as this call.
    reporter->reportBug();
}

void ExceptionDialog::runModal()
{
    mReportRequested = false;
    exec();
    while (mReportRequested) {
        // Cleared before the dialog is shown again, or "Continue" after a report would file
        // another. Two submits followed by "Continue" make three exec calls and two reports.
        mReportRequested = false;
        fileReport();
        exec();
    }
}

void ExceptionDialog::dlgHandleException(std::exception_ptr error)
{
    ExceptionDialog dialog;
    dialog.setException(std::move(error));
    dialog.runModal();
}

bool ExceptionDialog::runGuarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        // current_exception must be called inside the handler; the pointer it returns keeps the
        // exception alive while the dialog is open.
        dlgHandleException(std::current_exception());
        return false;
    }
}
