/*
 * Checks how a transcript window handles commands that come from shortcuts and remote controls.
 * The windows use clock media, so no media file is needed. One test replaces the tick clock to
 * decide the time between presses, and another follows which window the shortcut manager is aimed
 * at.
 */
#include "WindowTestSupport.h"

#include "commands/ShortcutManager.h"
#include "media/RemoteCommand.h"
#include "shortcutui/ShortcutUiServices.h"
#include "system/TickClock.h"
#include "window/WindowRemoteCommands.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::unique_ptr<TranscriptWindow> clockWindow()
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setMedia(MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt));
    return newWindow(std::move(document), false);
}

} // namespace

TEST(CommandDispatch, SkipBackPressesCountWhileEachFollowsThePreviousWithin45Ticks)
{
    std::chrono::nanoseconds now = std::chrono::seconds(1000);
    // Time stands still except when press() moves it on, so the gaps are exact.
    TickClock::install([&now] { return now; });
    std::unique_ptr<TranscriptWindow> window = clockWindow();
    std::unique_ptr<TranscriptWindow> other = clockWindow();
    const auto press = [&](TranscriptWindow& target, qint64 ticksLater) {
        now += std::chrono::duration_cast<std::chrono::nanoseconds>(TickClock::Sixtieths(ticksLater));
        // The handler reports through the command itself: parameter 0 keeps its 2, and parameter 1
        // holds the press count afterwards.
        RemoteCommand command(4);
        command.addParam(2);
        command.addParam(QStringLiteral("Skip Back"));
        target.commands().processSkipback(command);
        EXPECT_EQ(command.getParam(0).toInt(), 2);
        return command.getParam(1).toLongLong();
    };
    // A gap of 44 ticks continues the count and 45, exactly 0.75 s, starts again at 1. Four gaps
    // of 40 then lead to 5.
    EXPECT_EQ(press(*window, 0), 1);
    EXPECT_EQ(press(*window, 44), 2);
    EXPECT_EQ(press(*window, 45), 1);
    for (qint64 expected = 2; expected <= 5; ++expected)
        EXPECT_EQ(press(*window, 40), expected);
    // Each window counts its own presses.
    EXPECT_EQ(press(*other, 1), 1);
    // Two ticks after this window's own last press; the press in the other window did not break
    // the run.
    EXPECT_EQ(press(*window, 1), 6);
}

TEST(CommandDispatch, TheActiveWindowIsTheShortcutTargetUntilItGoes)
{
    ShortcutManager manager;
    ShortcutUiServices::managerSource.install([&manager] { return &manager; });
    std::unique_ptr<TranscriptWindow> window = clockWindow();
    window->windowActivated();
    EXPECT_EQ(manager.target(), window.get());
    window->windowDeactivated();
    EXPECT_EQ(manager.target(), nullptr);
    window->windowActivated();
    // Destroyed while still active: the manager must not keep a pointer to a window that is gone.
    window.reset();
    EXPECT_EQ(manager.target(), nullptr);
}

TEST(CommandDispatch, TransportCommandsWithoutAPaneAndUnknownIdsAreDropped)
{
    std::unique_ptr<TranscriptWindow> window = clockWindow();
    EXPECT_NO_THROW(window->commands().doRemoteCommand(RemoteCommand(11)));
    EXPECT_NO_THROW(window->commands().doRemoteCommandRelease(RemoteCommand(6)));
    EXPECT_NO_THROW(window->doShortcut(nullptr));
    EXPECT_NO_THROW(window->doShortcutRelease(nullptr));
    EXPECT_FALSE(window->commands().checkForShortcut(QStringLiteral("a"), 0));
}
