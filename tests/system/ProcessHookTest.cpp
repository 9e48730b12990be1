// Process-wide hooks: installed, put back one by one or all at once, safe to read from any thread,
// and reset by the test harness after every test.
#include "HookResetListener.h"

#include "system/ProcessHook.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One hook for the whole process, made at the first call and shared by the tests here. They expect
// its default of 1 at their start, so they rely on hooks being reset between tests.
ProcessHook<std::function<int()>>& answerHook()
{
    static ProcessHook<std::function<int()>> hook([] { return 1; });
    return hook;
}

ProcessHook<std::shared_ptr<int>>& sharedHook()
{
    // Made without a default, so get() gives a null pointer until something is installed.
    static ProcessHook<std::shared_ptr<int>> hook;
    return hook;
}

ProcessHook<int>& numberHook()
{
    static ProcessHook<int> hook(7);
    return hook;
}

TEST(ProcessHook, StartsWithItsDefault)
{
    EXPECT_EQ(answerHook().get()(), 1);
    EXPECT_EQ(sharedHook().get(), nullptr);
    EXPECT_EQ(numberHook().get(), 7);
    EXPECT_TRUE(numberHook().isDefault());
    EXPECT_TRUE(sharedHook().isDefault());
}

TEST(ProcessHook, InstallReplacesAndResetPutsTheDefaultBack)
{
    answerHook().install([] { return 2; });
    EXPECT_EQ(answerHook().get()(), 2);
    answerHook().reset();
    EXPECT_EQ(answerHook().get()(), 1);

    auto value = std::make_shared<int>(5);
    sharedHook().install(value);
    EXPECT_EQ(sharedHook().get(), value);
    EXPECT_FALSE(sharedHook().isDefault());
    sharedHook().reset();
    EXPECT_EQ(sharedHook().get(), nullptr);

    numberHook().install(9);
    EXPECT_EQ(numberHook().get(), 9);
    EXPECT_FALSE(numberHook().isDefault());
    numberHook().reset();
    EXPECT_EQ(numberHook().get(), 7);
}

TEST(ProcessHook, AnEmptyInstallGivesTheDefault)
{
    answerHook().install([] { return 3; });
    // The 3 installed just before shows that an empty function brings back the default 1, not the
    // previous value. Calling an empty std::function would throw, hence the ASSERT before the
    // call.
    answerHook().install(nullptr);
    ASSERT_TRUE(answerHook().get());
    EXPECT_EQ(answerHook().get()(), 1);

    sharedHook().install(std::make_shared<int>(1));
    sharedHook().install(nullptr);
    EXPECT_EQ(sharedHook().get(), nullptr);
}

TEST(ProcessHook, ResetAllPutsEveryHookBack)
{
    // Declared outside the block because the reset callback refers to it and the count is read
    // again after the block.
    int stateResets = 0;
    {
        ProcessStateReset state([&stateResets] { ++stateResets; });
        answerHook().install([] { return 4; });
        sharedHook().install(std::make_shared<int>(4));
        numberHook().install(4);
        // A hook with a shorter life than the static ones: it must be reset with them while it
        // exists, and the later resetAll() must cope with its being gone.
        ProcessHook<QString> local(QStringLiteral("default"));
        local.install(QStringLiteral("changed"));

        ProcessHooks::resetAll();
        EXPECT_EQ(answerHook().get()(), 1);
        EXPECT_EQ(sharedHook().get(), nullptr);
        EXPECT_EQ(numberHook().get(), 7);
        EXPECT_EQ(local.get(), QStringLiteral("default"));
        EXPECT_EQ(stateResets, 1);
    }
    // A hook that is gone is no longer reset.
    ProcessHooks::resetAll();
    EXPECT_EQ(stateResets, 1);
}

TEST(ProcessHook, ReadersOnOtherThreadsSeeAWholeValue)
{
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    // Installed before any reader starts, so a null pointer read below counts as wrong.
    sharedHook().install(first);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::shared_ptr<int> value = sharedHook().get();
                // Only 1 and 2 are ever in place: the pointers hold one or the other, and the
                // function answers 2 when installed and 1 after a reset.
                if (!value || (*value != 1 && *value != 2))
                    ++wrong;
                const int answer = answerHook().get()();
                if (answer != 1 && answer != 2)
                    ++wrong;
                ++reads;
            }
        });
    }
    // Makes at least 2000 changes and goes on until the readers have made 1000 reads between them,
    // so slow-starting threads still read while values change. Even rounds put in 2, odd rounds 1.
    for (int i = 0; i < 2000 || reads.load() < 1000; ++i) {
        sharedHook().install(i % 2 == 0 ? second : first);
        if (i % 2 == 0)
            answerHook().install([] { return 2; });
        else
            answerHook().reset();
    }
    // Must come before the joins, as the readers loop until they see it.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(HookResetListener, PutsEveryHookBackWhenATestEnds)
{
    numberHook().install(11);
    answerHook().install([] { return 11; });
    HookResetListener listener;
    // Calls the listener directly, within the running test, so its effect can be checked before
    // the test really ends.
    listener.OnTestEnd(*::testing::UnitTest::GetInstance()->current_test_info());
    EXPECT_EQ(numberHook().get(), 7);
    EXPECT_EQ(answerHook().get()(), 1);
}

// The two tests below run only in a child program started by the test after them, one after the
// other in this order, so the second sees what the first left behind (CTest runs every test in a
// process of its own, where the order could not show anything).
bool inChild()
{
    return qEnvironmentVariableIsSet("VERBEXA_HOOK_RESET_CHILD");
}

TEST(HookResetChild, AInstallsAHook)
{
    if (!inChild())
        GTEST_SKIP() << "runs in the child of TheTestMainResetsHooksBetweenTests";
    // Left in place when the test ends: the next test sees 7 instead of 42 only if the reset
    // between tests took place.
    numberHook().install(42);
    EXPECT_EQ(numberHook().get(), 42);
}

TEST(HookResetChild, BSeesTheDefault)
{
    if (!inChild())
        GTEST_SKIP() << "runs in the child of TheTestMainResetsHooksBetweenTests";
    EXPECT_EQ(numberHook().get(), 7);
}

TEST(HookResetListener, TheTestMainResetsHooksBetweenTests)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this variable both child tests would skip themselves.
    environment.insert(QStringLiteral("VERBEXA_HOOK_RESET_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same program. The filter picks only the two child tests, so the child does not
    // start a further child, and with shuffling off they run in the order they are defined.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HookResetChild.*"), QStringLiteral("--gtest_shuffle=0")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    // Skipped tests also end with exit code 0, so the count is needed to show that both ran and
    // passed.
    EXPECT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;
}

} // namespace
