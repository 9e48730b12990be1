#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The program's Qt application object. Every event reaches its handler through notify, so an
// error that a handler lets escape ends here rather than in the event loop: it goes to the
// application's handler of uncaught errors (the error dialog), the event counts as handled and
// the program goes on.
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Where an uncaught error goes. The application object installs its own; without one the
    // error dialog shows it.
    using ErrorHandler = std::function<void(std::exception_ptr error)>;
    void setErrorHandler(ErrorHandler handler) { mErrorHandler = std::move(handler); }

    // How many errors reached notify (for checking that the program lived through them).
    int caughtErrors() const { return mCaughtErrors; }

private:
    ErrorHandler mErrorHandler;
    int mCaughtErrors = 0;
};
