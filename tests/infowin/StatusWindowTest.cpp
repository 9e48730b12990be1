/*
 * Drives a status window the way its surroundings do: broadcast messages feed the seek figures,
 * direct calls and the logger feed the log list, and key presses copy it. Broadcasts sent from the
 * main thread show in the labels by the next statement, so those tests compare at once. Whatever
 * comes from a worker thread is queued instead, and the tests must let the main loop run before
 * they look. The log model belongs to the window under test, so a logger pointed at it has to be
 * detached before the window goes.
 */
#include "TestSupport.h"

#include "core/Globals.h"
#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "infowin/StatusWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <thread>

using verbexa::test::waitUntil;

namespace {

// Gives the labels in a fixed order: last seek time, average time, then dropped seeks over the
// total, where the total counts completed and dropped ones together.
QStringList figures(const StatusWindow& window)
{
    return {window.lastLabel()->text(), window.averageLabel()->text(), window.dropLabel()->text()};
}

void broadcast(const QString& type, const QVariantList& params = {})
{
    // The address serves as the sender's identity, and static storage keeps it valid for the whole
    // run. The window has no link to this variable, so a figure that changes shows that messages
    // are taken whoever sends them.
    static int sender = 0;
    Globals::broadcaster().broadcastMessage(ZDK_Sender(&sender), type, params);
}

TEST(StatusWindowTest, TheWindowStartsHiddenWithItsTabsAndNoSeeks)
{
    StatusWindow window;
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Verbexa Status");
    EXPECT_EQ(window.tabPanel()->tabText(0), "Logs");
    EXPECT_EQ(window.tabPanel()->tabText(1), "Media Engine");
    EXPECT_EQ(window.tabPanel()->currentIndex(), 0);
    EXPECT_EQ(figures(window), QStringList({"0.000", "-", "0/0"}));
}

TEST(StatusWindowTest, SeekMessagesFromAnySenderMakeTheFigures)
{
    // First case: the last time is 0.6, the average is (0.1 + 0.2 + 0.6) / 3 = 0.300, and one drop
    // among 3 + 1 seeks reads 1/4. With drops alone there is nothing to average, so the dash stays
    // while the count still rises to 3/3.
    const struct
    {
        QList<double> completed;
        int dropped;
        QStringList shown;
    } cases[] = {
        {{0.1, 0.2, 0.6}, 1, {"0.600", "0.300", "1/4"}},
        {{}, 3, {"0.000", "-", "3/3"}},
        {{0.25}, 0, {"0.250", "0.250", "0/1"}},
    };
    for (const auto& c : cases) {
        // A new window for each case starts from zero, so no counts carry over from the case
        // before.
        StatusWindow window;
        for (const double seconds : c.completed)
            broadcast(QStringLiteral("seek.completed"), {seconds});
        // The odd capitals are deliberate: the message type has to match whatever its case.
        for (int i = 0; i < c.dropped; ++i)
            broadcast(QStringLiteral("SEEK.Dropped"));
        // A type that shares the prefix but is neither completed nor dropped must leave the
        // figures alone, even though it carries a number.
        broadcast(QStringLiteral("seek.other"), {5.0});
        EXPECT_EQ(figures(window), c.shown);
    }
}

TEST(StatusWindowTest, ResetClearsTheFiguresAndKeepsTheLog)
{
    StatusWindow window;
    // Single-digit hour, minute and second show that the time column pads with zeros, and the
    // source name ends up in brackets in front of the message.
    window.log(QDateTime(QDate(2026, 1, 2), QTime(9, 5, 3)), QStringLiteral("INFO"), QStringLiteral("app"),
               QStringLiteral("started"));
    broadcast(QStringLiteral("seek.completed"), {0.5});
    window.resetButton()->click();
    EXPECT_EQ(figures(window), QStringList({"0.000", "-", "0/0"}));
    ASSERT_EQ(window.logModel()->rowCount(), 1);
    EXPECT_EQ(window.logModel()->row(0).time, "09:05:03");
    EXPECT_EQ(window.logModel()->row(0).message, "[app] started");
}

TEST(StatusWindowTest, SelectedRowsCopyAsTabSeparatedLines)
{
    StatusWindow window;
    const QDateTime at(QDate(2026, 1, 2), QTime(23, 0, 9));
    window.log(at, QStringLiteral("INFO"), QStringLiteral("a"), QStringLiteral("first"));
    window.log(at, QStringLiteral("WARN"), QStringLiteral("b"), QStringLiteral("second"));
    window.log(at, QStringLiteral("ERROR"), QStringLiteral("c"), QStringLiteral("third"));
    // The window is shown and the list focused before any key is sent, as key presses are meant
    // for a visible, focused widget.
    window.showStatus();
    window.messageList()->setFocus();
    QTest::keyClick(window.messageList(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.messageList()->selectionModel()->selectedRows().size(), 3);
    // Taking out the middle row leaves a selection with a gap. The copied text must then join rows
    // 0 and 2 directly, with tabs between columns and no line break after the last row.
    window.messageList()->selectionModel()->select(window.logModel()->index(1, 0),
                                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QTest::keyClick(window.messageList(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "23:00:09\tINFO\t[a] first\n23:00:09\tERROR\t[c] third");
}

TEST(StatusWindowTest, ClosingHidesAndShowStatusBringsTheSameContentsBack)
{
    StatusWindow window;
    window.showStatus();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    // close() answers false because the window turns the close request down and hides itself
    // instead, so the object and its log live on.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    // Records are accepted while the window is hidden. An empty source still gets its brackets,
    // and an empty level stays empty rather than turning into a default.
    window.log(QDateTime::currentDateTime(), QString(), QString(), QStringLiteral("while hidden"));
    window.showStatus();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.logModel()->rowCount(), 1);
    EXPECT_EQ(window.logModel()->row(0).message, "[] while hidden");
    EXPECT_EQ(window.logModel()->row(0).level, QString());
    // Unlike close(), this also ends the subscription, which the broadcast below proves by leaving
    // the drop count at 0.
    window.closeForQuit();
    EXPECT_FALSE(window.isVisible());
    broadcast(QStringLiteral("seek.dropped"));
    EXPECT_EQ(window.seekDrops(), 0); // it left the broadcaster
}

// Widgets belong to the main thread: a seek message handed to the window on another thread is
// applied there later, never at once on the caller's thread.
TEST(StatusWindowTest, ASeekMessageFromAWorkerThreadReachesTheLabelsThroughTheMainLoop)
{
    StatusWindow window;
    static int sender = 0;
    std::thread worker([&] {
        window.handleMessage(
            ZDK_Message::create(ZDK_Sender(&sender), QStringLiteral("seek.completed"), {0.75}));
        window.handleMessage(ZDK_Message::create(ZDK_Sender(&sender), QStringLiteral("seek.dropped")));
    });
    worker.join();
    // The worker has finished, but the main loop has not run since, so both messages are still
    // waiting and nothing may have changed yet.
    EXPECT_EQ(window.seekCount(), 0);
    EXPECT_EQ(window.lastLabel()->text(), "0.000");
    // Waiting for the drop is enough: it was handed over second and messages are applied in order,
    // so the completed seek is in by then. One drop of two seeks gives 1/2.
    ASSERT_TRUE(waitUntil([&] { return window.seekDrops() == 1; }));
    EXPECT_EQ(figures(window), QStringList({"0.750", "0.750", "1/2"}));
}

TEST(StatusWindowTest, TenThousandRecordsFromTwoWorkersArriveInOrderAndTheNewestThousandStay)
{
    StatusWindow window;
    // Set low enough that info records pass the level filter; otherwise the workers' lines would
    // never reach the model.
    Logger::setLevel(Logger::LevelDebug);
    Logger::setLogWindow(window.logModel());
    constexpr int each = 5000;
    auto writer = [](const QString& name) {
        for (int i = 0; i < each; ++i)
            Logger::info(name, QString::number(i));
    };
    // A direct call on another thread is handed over as well.
    std::thread third([&] { window.log(QDateTime::currentDateTime(), "WARN", "three", "direct"); });
    // Joined before the writers start, so its record is the oldest and is pushed out by the 10000
    // that follow.
    third.join();
    std::thread first(writer, QStringLiteral("one"));
    std::thread second(writer, QStringLiteral("two"));
    first.join();
    second.join();
    // Queued after everything the workers handed over, so it arrives last.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Logger::info(QStringLiteral("end"), QStringLiteral("marker")); },
        Qt::QueuedConnection);
    // Nothing is read until the marker shows up as the last row, which means the records queued
    // before it have been applied.
    StatusLogModel* log = window.logModel();
    ASSERT_TRUE(waitUntil(
        [&] { return log->rowCount() > 0 && log->row(log->rowCount() - 1).message == "[end] marker"; }));
    // The row before the marker is the final record of whichever worker finished last, so it ends
    // in 4999 for either of them.
    EXPECT_TRUE(log->row(log->rowCount() - 2).message.endsWith(" " + QString::number(each - 1)));
    EXPECT_EQ(window.logModel()->rowCount(), StatusLogModel::MaxRows);
    // The two workers' lines may interleave freely, so order is checked per worker: within one
    // name each number must be one more than the number before it.
    QMap<QString, int> previous;
    for (int row = 0; row < window.logModel()->rowCount(); ++row) {
        const QString message = window.logModel()->row(row).message;
        if (!message.startsWith("[one] ") && !message.startsWith("[two] "))
            continue;
        // In "[one] 4999" the name takes positions 1 to 3 and the number starts at position 6,
        // which works because both names have three letters.
        const QString name = message.mid(1, 3);
        const int number = message.mid(6).toInt();
        // The first line kept for a worker has no predecessor to compare with, since older rows
        // were dropped and it can start at any number.
        if (previous.contains(name)) {
            EXPECT_EQ(number, previous[name] + 1) << message.toStdString();
        }
        previous[name] = number;
    }
    // Detaches the logger while the window, whose model it was given, still exists.
    Logger::setLogWindow(nullptr);
}

} // namespace
