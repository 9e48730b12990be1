/*
 * Checks that TestResults counts passes, skips and failures, appends a dated report to a log file,
 * and raises a dialog only when asked to and something failed. Each fixture test has its own
 * folder object and installs a scripted responder, whose list of requests tells which dialogs were
 * asked for. A test records some results, calls report, then compares the log lines and that list.
 * The last test does without the fixture and checks that two Tests entry points leave no files
 * behind.
 */
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/CoreAlert.h"
#include "core/DialogResponder.h"
#include "core/IOException.h"
#include "core/TestResults.h"
#include "core/Tests.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

class TestResultsTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so each gets its own responder. The fixture keeps
    // a pointer to the one it installs, so that the tests can read the requests afterwards.
    void SetUp() override
    {
        logPath = folder.file(QStringLiteral("tests.log"));
        DialogResponder::install(alerts);
    }

    // The report's lines with the dated line checked and replaced by "<date>".
    QStringList reportLines() const
    {
        // A report ends with a line break, so the split leaves an empty last entry, which the
        // expected lists end with too.
        QStringList lines = QString::fromUtf8(readBytes(logPath)).split(QLatin1Char('\n'));
        const QRegularExpression dated(
            QStringLiteral("^Results for \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        // By reference, so that the replacement below lands in the list.
        for (QString& line : lines) {
            if (line.startsWith(QStringLiteral("Results for "))) {
                // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used
                // in a function that returns one.
                EXPECT_TRUE(dated.match(line).hasMatch()) << line.toStdString();
                line = QStringLiteral("<date>");
            }
        }
        return lines;
    }

    TempFolder folder;
    QString logPath;
    std::shared_ptr<ScriptedDialogResponder> alerts = std::make_shared<ScriptedDialogResponder>();
};

} // namespace

TEST_F(TestResultsTest, NewResultsReportNothingRun)
{
    TestResults results;
    // The dialog is allowed here, so its absence comes from the failure count of 0.
    results.report(true, logPath);
    EXPECT_EQ(reportLines(), (QStringList{QString(), QStringLiteral("<date>"),
                                          QStringLiteral("0 tests: 0 skipped, 0 failed"), QString()}));
    EXPECT_TRUE(alerts->requests().isEmpty());
}

TEST_F(TestResultsTest, CountsAndRecordsPassesSkipsAndFailures)
{
    TestResults results;
    results.testPassed();
    results.testPassed();
    results.testSkipped(QStringLiteral("a"), QStringLiteral("b"));
    results.testFailed(QStringLiteral("c"), QStringLiteral("d"));
    // Skips and failures count as tests: 2 passed + 1 skipped + 1 failed = 4.
    EXPECT_EQ(results.countTests(), 4);
    EXPECT_EQ(results.countSkips(), 1);
    EXPECT_EQ(results.countFailures(), 1);

    results.report(false, logPath);
    // Passes add to the total but get no line of their own; the S and F lines give name and
    // message.
    EXPECT_EQ(reportLines(), (QStringList{QString(), QStringLiteral("<date>"),
                                          QStringLiteral("4 tests: 1 skipped, 1 failed"),
                                          QStringLiteral("S a: b"), QStringLiteral("F c: d"), QString()}));
    EXPECT_TRUE(alerts->requests().isEmpty()); // failures, but no dialog asked for
}

TEST_F(TestResultsTest, AssertionsRecordTheirNameAsMessage)
{
    TestResults results;
    const struct
    {
        bool useTrue;
        bool condition;
        // Message expected when the assertion fails, null when it passes.
        const char* failure;
    } cases[] = {{true, true, nullptr},
                 {false, false, nullptr},
                 {true, false, "assertTrue"},
                 {false, true, "assertFalse"}};
    qint64 expectedFailures = 0;
    for (const auto& c : cases) {
        // The count goes from 0 to 3 over the loop, so each name is different and shows which
        // check was recorded.
        const QString name = QStringLiteral("check %1").arg(results.countTests());
        if (c.useTrue) {
            results.assertTrue(name, c.condition);
        } else {
            results.assertFalse(name, c.condition);
        }
        if (c.failure != nullptr) {
            ++expectedFailures;
            // Failures are kept flat, name then message, so n failures make 2n entries. ASSERT
            // stops here if the list is too short, before the lookup at size - 2 goes out of
            // range.
            ASSERT_EQ(results.failures().size(), expectedFailures * 2);
            EXPECT_EQ(results.failures().at(results.failures().size() - 2), name);
            EXPECT_EQ(results.failures().last(), QString::fromLatin1(c.failure));
        }
        EXPECT_EQ(results.countFailures(), expectedFailures);
    }
    EXPECT_EQ(results.countTests(), 4);
    EXPECT_TRUE(results.skipped().isEmpty());
}

TEST_F(TestResultsTest, ReportsAppendAndTheDialogShowsOnlyForFailures)
{
    ASSERT_TRUE(writeBytes(logPath, "earlier\n"));
    TestResults results;
    results.testPassed();
    results.report(true, logPath); // no failures: no dialog
    EXPECT_TRUE(alerts->requests().isEmpty());

    results.testFailed(QStringLiteral("frames"), QStringLiteral("01:00:00:00 gave 107890"));
    // Reporting doesn't reset the counts: the earlier pass is still included, so this report says
    // 2 tests.
    results.report(true, logPath);
    ASSERT_EQ(alerts->count(), 1);
    EXPECT_EQ(alerts->requests()[0].message, QStringLiteral("2 tests: 0 skipped, 1 failed"));
    // Only the file name appears, though report was given a path with its folder.
    EXPECT_EQ(alerts->requests()[0].explanation, QStringLiteral("See tests.log. "));
    EXPECT_EQ(alerts->requests()[0].icon, CoreAlert::Icon::Caution);

    // Both reports follow the old content. Each starts with a line break, which makes the empty
    // entry before its date.
    EXPECT_EQ(reportLines(),
              (QStringList{QStringLiteral("earlier"), QString(), QStringLiteral("<date>"),
                           QStringLiteral("1 tests: 0 skipped, 0 failed"), QString(),
                           QStringLiteral("<date>"), QStringLiteral("2 tests: 0 skipped, 1 failed"),
                           QStringLiteral("F frames: 01:00:00:00 gave 107890"), QString()}));
}

TEST_F(TestResultsTest, UnwritableLogRaisesAndShowsNoDialog)
{
    TestResults results;
    results.testFailed(QStringLiteral("x"), QStringLiteral("y"));
    // Nothing creates the folder named missing, so the log can't be opened. A failure is on record
    // and the dialog is asked for, so the empty request list shows that the exception comes before
    // the alert.
    EXPECT_THROW(results.report(true, folder.file(QStringLiteral("missing/tests.log"))), IOException);
    EXPECT_TRUE(alerts->requests().isEmpty());
}

TEST_F(TestResultsTest, DefaultLogIsInTheCurrentFolder)
{
    // The current folder belongs to the whole process, so it is kept here and put back before the
    // final check.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    TestResults results;
    // Without a path, report writes tests.log into the current folder, which is where logPath
    // points.
    results.report(false);
    QDir::setCurrent(previous);
    EXPECT_TRUE(readBytes(logPath).contains("0 tests: 0 skipped, 0 failed"));
}

TEST(DeveloperEntryPoints, DoNothing)
{
    TempFolder folder;
    const QString previous = QDir::currentPath();
    // With the temporary folder as the current one, a log written to the default place would show
    // up in the listing below.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    Tests::runDebugTestSuite();
    Tests::runPerformanceTests();
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}
