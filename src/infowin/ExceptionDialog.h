#pragma once

#include "system/ProcessHook.h"

#include <QDialog>

#include <exception>
#include <functional>

class QLabel;
class QPushButton;

// What the user sees when an error reaches the top of the event loop uncaught: one line naming it,
// and "Submit Bug Report", "Continue" and "Quit". The application goes on unless the user quits.
class ExceptionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExceptionDialog(QWidget* parent = nullptr);

    // Shows the dialog for the error modally and closes it; the application's handler of
    // uncaught errors calls it and then reports the error handled.
    static void dlgHandleException(std::exception_ptr error);
    // Runs the work; an error it throws is shown by dlgHandleException and goes no further.
    // True when the work ended normally. This is what the application's event delivery wraps
    // around each handler.
    static bool runGuarded(const std::function<void()>& work);

    // How the application is asked to quit (its own quit operation, exit status 0).
    static ProcessHook<std::function<void()>>& quitRequest();

    void setException(std::exception_ptr error);
    // Shows the dialog modally until "Continue" or "Quit"; "Submit Bug Report" hides it, runs the
    // bug report window and shows it again, as often as the user asks.
    void runModal();
    void dismiss(bool quit);

    QLabel* description() const { return mDescription; }
    QPushButton* reportButton() const { return mReportButton; }
    QPushButton* continueButton() const { return mContinueButton; }
    QPushButton* quitButton() const { return mQuitButton; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void report();
    void fileReport();

    std::exception_ptr mError;
    bool mReportRequested = false;
    QLabel* mDescription = nullptr;
    QPushButton* mReportButton = nullptr;
    QPushButton* mContinueButton = nullptr;
    QPushButton* mQuitButton = nullptr;
};
