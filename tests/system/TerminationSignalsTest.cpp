// SIGTERM, SIGHUP and SIGINT turned into calls on the main thread: the process goes on, the handler is
// called from the event loop with the signal, and the default action comes back afterwards.
#include "TestSupport.h"

#include "system/TerminationSignals.h"

#include <QList>

#include <csignal>

#include <gtest/gtest.h>

namespace {

struct sigaction currentAction(int signalNumber)
{
    struct sigaction action
    {
    };
    ::sigaction(signalNumber, nullptr, &action);
    return action;
}

TEST(TerminationSignalsTest, ASignalBecomesACallFromTheEventLoop)
{
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(TerminationSignals::name(signalNumber).toStdString());
        // As in a program started from a terminal, whatever started this test.
        std::signal(signalNumber, SIG_DFL);
        QList<int> received;
        {
            TerminationSignals handled([&](int number) { received.append(number); });
            ASSERT_TRUE(handled.isInstalled()) << handled.errorString().toStdString();
            ASSERT_EQ(::raise(signalNumber), 0);
            EXPECT_TRUE(received.isEmpty()) << "never from the signal handler itself";
            ASSERT_TRUE(verbexa::test::waitUntil([&] { return !received.isEmpty(); }));
            EXPECT_EQ(received, QList<int>{signalNumber});
            // Once handled, a second signal of the kind takes the default way.
            EXPECT_EQ(currentAction(signalNumber).sa_handler, SIG_DFL);
        }
        EXPECT_EQ(currentAction(signalNumber).sa_handler, SIG_DFL);
    }
}

// nohup, or a shell starting a background job, has the program ignore SIGHUP or SIGINT: so it stays.
TEST(TerminationSignalsTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_IGN);
    {
        TerminationSignals handled([](int) {});
        ASSERT_TRUE(handled.isInstalled()) << handled.errorString().toStdString();
        EXPECT_EQ(currentAction(SIGINT).sa_handler, SIG_IGN);
        EXPECT_NE(currentAction(SIGTERM).sa_handler, SIG_DFL);
    }
    EXPECT_EQ(currentAction(SIGINT).sa_handler, SIG_IGN);
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

TEST(TerminationSignalsTest, OneInstanceAtATime)
{
    TerminationSignals first([](int) {});
    ASSERT_TRUE(first.isInstalled());
    TerminationSignals second([](int) {});
    EXPECT_FALSE(second.isInstalled());
    EXPECT_EQ(second.errorString(), "the termination signals are handled already");
    EXPECT_NE(currentAction(SIGTERM).sa_handler, SIG_DFL);
}

TEST(TerminationSignalsTest, Names)
{
    EXPECT_EQ(TerminationSignals::name(SIGTERM), "SIGTERM");
    EXPECT_EQ(TerminationSignals::name(SIGHUP), "SIGHUP");
    EXPECT_EQ(TerminationSignals::name(SIGINT), "SIGINT");
    EXPECT_EQ(TerminationSignals::name(SIGUSR1), "signal " + QString::number(SIGUSR1));
}

} // namespace
