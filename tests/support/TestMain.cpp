#include "HookResetListener.h"
#include "TemporaryFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <clocale>

// Widget tests get a QApplication; every other test a QGuiApplication, as the code below the
// user interface draws icons and pictures.
#ifdef VERBEXA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests outside the tests' environment: listing needs no application, which
    // would only complain about the missing runtime folder.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // A temporary folder of this program's own, for it and its children, so that whatever a test
    // leaves behind is seen (and never fills the machine's temporary folder run by run). Open to
    // every user as the system's one is: some tests run work as another user.
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/verbexa-test-run-XXXXXX"));
    if (temporary.isValid()) {
        ::chmod(QFile::encodeName(temporary.path()).constData(), 01777);
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    }
    // Tests never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("Verbexa"));
    TestApplication::setApplicationName(QStringLiteral("Verbexa"));
    // The application object resets LC_NUMERIC from the environment; libmpv
    // and every number we write need the C form.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::UnitTest::GetInstance()->listeners().Append(new HookResetListener);
    if (temporary.isValid())
        ::testing::UnitTest::GetInstance()->listeners().Append(new TemporaryFolderCheck(temporary.path()));
    return RUN_ALL_TESTS();
}
