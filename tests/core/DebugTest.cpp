/*
 * Checks the debug helper and the profiling timer through the rows they leave in a status log
 * model. A fixture installs that model as the log window and resets the shared logger and debug
 * state around its tests, so nothing set in one reaches the next. Object counts and clock ticks
 * are injected as lambdas, which makes memory lines, dumps and timing reports exact. Where the
 * real census or the real timer runs, only differences and loose bounds are checked.
 */
#include "TestSupport.h"

#include "core/Logger.h"
#include "core/OutOfBoundsException.h"
#include "core/ProfileTimer.h"
#include "core/RuntimeException.h"
#include "core/StatusLogModel.h"
#include "core/ValueError.h"
#include "core/ZDK_Debug.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;

namespace {

class DebugTest : public ::testing::Test
{
protected:
    // The window is attached after both resets, so whatever they clear cannot detach it again.
    void SetUp() override
    {
        Logger::resetForTesting();
        ZDK_Debug::resetForTesting();
        Logger::setLogWindow(&window);
    }
    // The logger was handed a plain pointer to `window`, and fixture members are destroyed only
    // after TearDown, so the reset belongs here.
    void TearDown() override
    {
        ZDK_Debug::resetForTesting();
        Logger::resetForTesting();
    }

    StatusLogModel window;
};

// Takes the map by value so that it can be moved in. The total is not passed: the status line
// derives it, so {A: 3, B: 2} is reported as 5 objects.
ZDK_Debug::Census census(qint64 bytes, QMap<QString, qint64> objects)
{
    ZDK_Debug::Census result;
    result.bytes = bytes;
    result.objectsByClass = std::move(objects);
    return result;
}

} // namespace

TEST_F(DebugTest, LogWritesOnlyWhileActiveAlwaysLogWhatever)
{
    ZDK_Debug::log(QStringLiteral("hidden"));
    ZDK_Debug::developerLog(QStringLiteral("never"));
    ZDK_Debug::alwaysLog(QStringLiteral("shown"));
    ZDK_Debug::setDebugLoggingActive(true);
    ZDK_Debug::log(QStringLiteral("now shown"));
    ZDK_Debug::developerLog(QStringLiteral("never"));

    // Of the five calls two leave rows: developerLog stays silent in both states, and log needs
    // the active flag. ASSERT stops the test before missing rows are indexed.
    ASSERT_EQ(window.rowCount(), 2);
    EXPECT_EQ(window.row(0).level, QStringLiteral("DEBUG"));
    EXPECT_EQ(window.row(0).message, QStringLiteral("[debug] shown"));
    EXPECT_EQ(window.row(1).message, QStringLiteral("[debug] now shown"));

    // The logger's own level still applies.
    Logger::setLevel(30);
    // alwaysLog bypasses only the active flag. Its message still goes out as DEBUG, which a
    // threshold of 30 drops.
    ZDK_Debug::alwaysLog(QStringLiteral("filtered"));
    EXPECT_EQ(window.rowCount(), 2);
}

TEST_F(DebugTest, AssertRaisesAssertionFailure)
{
    EXPECT_NO_THROW(ZDK_Debug::assertCondition(true));
    // A try block instead of EXPECT_THROW, because the class name and text are compared as well.
    try {
        ZDK_Debug::assertCondition(false);
        FAIL() << "no error raised";
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.className(), QStringLiteral("RuntimeException"));
        EXPECT_EQ(e.message(), QStringLiteral("assertion failure"));
    }
    EXPECT_EQ(window.rowCount(), 0); // it logs nothing
}

TEST(DebugDescribe, ClassNameAndMessage)
{
    // Parentheses appear only when there is a message to put in them.
    EXPECT_EQ(ZDK_Debug::describeException(ValueError()), QStringLiteral("ValueError"));
    EXPECT_EQ(ZDK_Debug::describeException(ValueError(QStringLiteral("bad date"))),
              QStringLiteral("ValueError (bad date)"));
    EXPECT_EQ(ZDK_Debug::describeException(OutOfBoundsException(QStringLiteral("6"))),
              QStringLiteral("OutOfBoundsException (6)"));
    EXPECT_EQ(ZDK_Debug::describeException(std::out_of_range("index")),
              QStringLiteral("std::out_of_range (index)"));
}

TEST_F(DebugTest, MemoryStatusMeasuresChangeFromThePreviousCallEvenWhenSilent)
{
    ZDK_Debug::setDebugLoggingActive(true);
    ZDK_Debug::setCensus([] {
        return census(1234567, {{QStringLiteral("A"), 3}, {QStringLiteral("B"), 2}});
    });
    ZDK_Debug::debugLogMemoryStatus(); // first line: the full counts are the change

    ZDK_Debug::setDebugLoggingActive(false);
    ZDK_Debug::setCensus([] { return census(1000000, {{QStringLiteral("A"), 4}}); });
    ZDK_Debug::debugLogMemoryStatus(); // nothing written, counts remembered

    ZDK_Debug::setDebugLoggingActive(true);
    ZDK_Debug::setCensus([] { return census(1000000, {{QStringLiteral("A"), 6}}); });
    ZDK_Debug::debugLogMemoryStatus();

    // The second row is measured against the silent call: 6 - 4 = +2 objects and +0 bytes. Against
    // the first row it would be +1 and -234567. Totals are grouped by thousands, changes are not.
    ASSERT_EQ(window.rowCount(), 2);
    EXPECT_EQ(window.row(0).message,
              QStringLiteral("[debug] Memory: 5 (+5) obj; 1,234,567 (+1234567) bytes"));
    EXPECT_EQ(window.row(1).message, QStringLiteral("[debug] Memory: 6 (+2) obj; 1,000,000 (+0) bytes"));
    // Current objects and bytes come first, then the previous ones: 1 - 3 = -2 and 10 - 30 = -20.
    EXPECT_EQ(ZDK_Debug::memoryStatusLine(1, 10, 3, 30),
              QStringLiteral("Memory: 1 (-2) obj; 10 (-20) bytes"));
}

TEST_F(DebugTest, DefaultCensusCountsRealObjects)
{
    QObject parent;
    QObject child(&parent);
    const ZDK_Debug::Census before = ZDK_Debug::takeCensus();
    EXPECT_GT(before.bytes, 0);
    // Objects without a parent are not reachable; objects under the application are.
    QObject attached{QCoreApplication::instance()};
    // Only the difference is compared, since the absolute count depends on what the application
    // owns at that moment.
    const ZDK_Debug::Census after = ZDK_Debug::takeCensus();
    EXPECT_EQ(after.objectCount(), before.objectCount() + 1);
    EXPECT_GE(after.objectsByClass.value(QStringLiteral("QObject")), 1);
}

TEST_F(DebugTest, DumpObjectsWritesSortedCountsAndReplacesTheSameSecondsFile)
{
    TempFolder folder;
    ZDK_Debug::setCensus([] {
        return census(
            0, {{QStringLiteral("Zeta"), 1}, {QStringLiteral("Alpha"), 12}, {QStringLiteral("Mid"), 3}});
    });
    const QString first = ZDK_Debug::dumpObjects(folder.path());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(
        QFileInfo(first).fileName().contains(QRegularExpression(QStringLiteral("^Objects\\d+\\.txt$"))));
    EXPECT_EQ(readBytes(first), QByteArray("Alpha: 12\nMid: 3\nZeta: 1\n"));

    ZDK_Debug::setCensus([] { return census(0, {{QStringLiteral("Only"), 2}}); });
    const QString second = ZDK_Debug::dumpObjects(folder.path());
    // The clock may step to the next second between the dumps, which gives a second file name, so
    // the replacement can be checked only when the names match.
    if (second == first) { // same second: the dump is replaced
        EXPECT_EQ(readBytes(second), QByteArray("Only: 2\n"));
    }

    // An unwritable place drops the dump silently.
    EXPECT_EQ(ZDK_Debug::dumpObjects(folder.file(QStringLiteral("missing/folder"))), QString());
}

TEST(DebugCrash, RaisesOutOfBounds)
{
    // The call ends in an ordinary exception, so no death test is needed.
    EXPECT_THROW(ZDK_Debug::crash(), OutOfBoundsException);
}

namespace {

class ProfileTimerTest : public DebugTest
{
protected:
    // Hand-driven clock: the timers read it through a lambda, so a test moves time by changing it.
    qint64 tick = 0;
};

} // namespace

TEST_F(ProfileTimerTest, ReportsAtTheFirstFiringAfterTheWindowAndCountsIt)
{
    ProfileTimer timer(480, nullptr, [this] { return tick; });
    timer.setInterval(100);

    tick = 1000; // the first firing begins the window
    timer.checkTime();
    EXPECT_EQ(timer.lastReportTime(), 1000);
    EXPECT_EQ(timer.calls(), 1);
    // Ends at tick 1000 + 73 * 6 = 1438 with 74 firings counted. Tick 1479 is the 75th, 479 ticks
    // into the window and one short of a report.
    for (int i = 0; i < 73; ++i) {
        tick += 6;
        timer.checkTime();
    }
    EXPECT_EQ(window.rowCount(), 0);
    tick = 1479;
    timer.checkTime();
    EXPECT_EQ(window.rowCount(), 0);
    EXPECT_EQ(timer.calls(), 75);
    tick = 1480;
    timer.checkTime(); // closes the window: 76 firings in 480 ticks
    ASSERT_EQ(window.rowCount(), 1);
    // The figures fit 60 ticks a second: 480 ticks are 8000 ms, and 8000 / 76 = 105.3, shown as
    // 105. With 75 firings it is 106.7, shown as 107.
    EXPECT_EQ(window.row(0).message,
              QStringLiteral("[profile] ProfileTimer: expected 100, actual 105 (76 in 480 ticks)"));
    EXPECT_EQ(timer.calls(), 0);
    EXPECT_EQ(timer.lastReportTime(), 1480);

    EXPECT_EQ(ProfileTimer::reportLine(100, 75, 480),
              QStringLiteral("ProfileTimer: expected 100, actual 107 (75 in 480 ticks)"));
}

TEST_F(ProfileTimerTest, FiresThroughTheRealTimer)
{
    // The clock advances by one on each reading, so no real time source is involved in the report.
    ProfileTimer timer(0, nullptr, [this] { return ++tick; });
    timer.setInterval(1);
    timer.start();
    // Timer events are delivered only by a running event loop, so a local one runs for about 50
    // ms.
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    timer.stop();
    // With a window of 0 ticks every firing reports.
    EXPECT_GT(window.rowCount(), 0);
    EXPECT_TRUE(
        window.row(0).message.startsWith(QStringLiteral("[profile] ProfileTimer: expected 1, actual ")));

    ProfileTimer idle(480);
    EXPECT_FALSE(idle.isActive());
    EXPECT_EQ(idle.reportingPeriod(), 480);
}
