#include "app/GuardedApplication.h"

#include "core/Logger.h"
#include "core/ZDK_Debug.h"
#include "infowin/ExceptionDialog.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++mCaughtErrors;
        const std::exception_ptr error = std::current_exception();
        try {
            if (mErrorHandler)
                mErrorHandler(error);
            else
                ExceptionDialog::dlgHandleException(error);
        } catch (const std::exception& failure) {
            // The dialog itself failed: the error is logged, and the event loop never sees it.
            Logger::critical(QStringLiteral("app"), QStringLiteral("The error dialog failed: ") +
                                                        ZDK_Debug::describeException(failure));
        } catch (...) {
            Logger::critical(QStringLiteral("app"), QStringLiteral("The error dialog failed"));
        }
        // Handled: the failed operation stays abandoned and the program goes on.
        return true;
    }
}
