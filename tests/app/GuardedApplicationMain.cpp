/*
 * Checks that an exception escaping a timer or event handler ends up in GuardedApplication, which
 * reports it while the event loop goes on. main() makes the one application that both tests share;
 * the first test installs an error handler and removes it again, the second needs none installed,
 * so that the error dialog appears.
 */
#include "TestSupport.h"
#include "app/GuardedApplication.h"
#include "core/RuntimeException.h"
#include "core/ZDK_Debug.h"
#include "infowin/ExceptionDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>

using verbexa::test::waitUntil;

namespace {

GuardedApplication& application()
{
    // The cast is unchecked; it holds because main() constructs a GuardedApplication before it
    // runs the tests.
    return *static_cast<GuardedApplication*>(QCoreApplication::instance());
}

// An object whose handler of posted work fails.
class FailingReceiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw RuntimeException(QStringLiteral("work failed"));
        return QObject::event(event);
    }
};

TEST(GuardedApplication, ErrorsEscapingTimerHandlersReachTheErrorHandlerAndTheLoopGoesOn)
{
    QStringList shown;
    application().setErrorHandler([&shown](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            shown.append(ZDK_Debug::describeException(caught));
        }
    });
    // The count belongs to the shared application, so only the difference is compared: two
    // throwing timers give before + 2.
    const int before = application().caughtErrors();
    QTimer::singleShot(0, [] { throw RuntimeException(QStringLiteral("first")); });
    QTimer::singleShot(5, [] { throw RuntimeException(QStringLiteral("second")); });
    bool later = false;
    QTimer::singleShot(20, [&later] { later = true; });
    ASSERT_TRUE(waitUntil([&] { return later && shown.size() == 2; }));
    EXPECT_EQ(shown, QStringList({"RuntimeException (first)", "RuntimeException (second)"}));
    EXPECT_EQ(application().caughtErrors(), before + 2);
    // The handler refers to the local list, so it must not stay installed after the test returns.
    application().setErrorHandler({});
}

TEST(GuardedApplication, WithoutAHandlerTheErrorDialogShowsWhatAnEventLetEscape)
{
    QString described;
    auto* timer = new QTimer(&application());
    timer->setInterval(10);
    // Looks every 10 ms and does nothing until a visible error dialog is the active modal widget.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &described] {
        auto* dialog = qobject_cast<ExceptionDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the click so that no later tick presses again; the text is also read
        // first, while the dialog is still open.
        timer->stop();
        timer->deleteLater();
        described = dialog->description()->text();
        dialog->continueButton()->click();
    });
    timer->start();
    FailingReceiver receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    bool later = false;
    QTimer::singleShot(20, [&later] { later = true; });
    ASSERT_TRUE(waitUntil([&] { return later && !described.isEmpty(); }));
    EXPECT_EQ(described, QStringLiteral("RuntimeException (work failed)"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no application.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Only a default: a platform already set in the environment is kept. Qt reads it while the
    // application is constructed, so it has to come first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    // Constructing the application on Unix adopts the environment's locale, so the C number format
    // is set afterwards.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
