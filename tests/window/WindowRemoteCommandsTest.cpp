/*
 * Sends remote commands and shortcuts through WindowRemoteCommands and checks where each one ends
 * up. Commands about the text go to a target that records them as strings; transport commands go
 * to the media pane found in the context, whose provider is a simulated medium. That medium moves
 * only when the test steps its clock, so positions can be compared exactly and nothing waits for
 * real time. A separate clock is installed where the time between key presses matters.
 */
#include "MediaTestSupport.h"
#include "TestSupport.h"

#include "commands/KeyCombo.h"
#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "media/RemoteCommand.h"
#include "media/RemoteCommandIds.h"
#include "mediapane/MediaContainer.h"
#include "shortcutui/ShortcutUiServices.h"
#include "system/TickClock.h"
#include "window/TranscriptWindowContext.h"
#include "window/WindowCommandTarget.h"
#include "window/WindowRemoteCommands.h"

#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace Id = RemoteCommandIds;

namespace {

// The window the commands reach: it records its own commands; its context hands out the pane.
class RecordingTarget : public WindowCommandTarget
{
public:
    void insertCurrentTime() override { calls << QStringLiteral("insert time"); }
    void setMediaSize(const QString& text) override { calls << QStringLiteral("size ") + text; }
    void insertSnippet(const QString& text, const QString& name) override
    {
        // Both arguments go into the record, so a swap of text and name would show.
        calls << QStringLiteral("snippet ") + text + QStringLiteral(" named ") + name;
    }
    void selectSnippet() override { calls << QStringLiteral("select snippet"); }
    void selectNextPrevTime(bool next) override
    {
        calls << (next ? QStringLiteral("select next") : QStringLiteral("select previous"));
    }
    void goNextPrevTime(bool next) override
    {
        calls << (next ? QStringLiteral("go next") : QStringLiteral("go previous"));
    }

    // Holds the calls in the order they came. Comparing the whole list therefore also proves that
    // nothing else was called.
    QStringList calls;
};

// A real media pane whose provider is a simulated medium at 10 s, paused, on a clock the test
// steps; the context hands it to the commands.
class WindowRemoteCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MediaContainer::Options options;
        options.clock = clock;
        // Takes the place of the maker that would open the file, so the path below needs no real
        // medium behind it.
        options.fileProviderMaker = [this](std::shared_ptr<MediaReference>, MovieMessageCanvas*) {
            auto made = std::make_unique<FakeProvider>(clock);
            // Kept before ownership moves on to the caller, since the tests still need to read the
            // position and the calls. The pointer is valid only as long as the pane keeps the
            // provider.
            provider = made.get();
            return std::unique_ptr<MediaProvider>(std::move(made));
        };
        context.mediaPane = new MediaContainer(
            &document,
            MediaReference::newFileReference(QFileInfo(QStringLiteral("/tmp/talk.mp4")), std::nullopt),
            &window, options);
        window.resize(400, 800);
        window.show();
        // The provider has to exist after this call; the check stops the setup before a null
        // pointer is used.
        context.mediaPane->initializeAfterEmbed();
        ASSERT_NE(provider, nullptr);
        // Ten seconds leave room to skip back without reaching the start. The record is cleared
        // last, so the calls made while setting up don't count in the tests.
        provider->setPosition(10.0);
        provider->calls.clear();
    }

    std::shared_ptr<FakeMediaClock> clock = std::make_shared<FakeMediaClock>();
    TranscriptDocument document;
    QWidget window;
    FakeProvider* provider = nullptr;
    RecordingTarget target;
    TranscriptWindowContext context;
    // Declared last because it is built from context and target, which must exist by then, and is
    // destroyed before them.
    WindowRemoteCommands commands{context, target};
};

// A shortcut carries its parameters as text, unlike the numbers given to a command: "0.5" here
// stands for the 0.5 of a command.
std::shared_ptr<VX_Shortcut> shortcutFor(qint64 action, const QStringList& params)
{
    auto shortcut = std::make_shared<VX_Shortcut>();
    shortcut->setAction(action);
    shortcut->setParams(params);
    shortcut->setName(QStringLiteral("Pedal"));
    return shortcut;
}

} // namespace

TEST_F(WindowRemoteCommandsTest, TheWindowsOwnCommandsRunOnTheWindowAndNeverReachThePane)
{
    // Pairs a command with the one record it must leave on the target.
    struct Case
    {
        RemoteCommand command;
        const char* call;
    };
    const Case cases[] = {
        {command(Id::InsertCurrentTime), "insert time"},
        {command(Id::SetSize, {QStringLiteral("150%")}), "size 150%"},
        {command(Id::InsertSnippet, {QStringLiteral("[$time]"), QStringLiteral("Stamp")}),
         "snippet [$time] named Stamp"},
        {command(Id::SelectSnippet), "select snippet"},
        {command(Id::SelectNextTimecode), "select next"},
        {command(Id::SelectPreviousTimecode), "select previous"},
        {command(Id::GoToNextTimecode), "go next"},
        {command(Id::GoToPreviousTimecode), "go previous"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Cleared for each case, so the list must hold exactly this command's record. The pane is
        // checked in the same round: no call on the provider, and the position still at 10.
        target.calls.clear();
        commands.doRemoteCommand(c.command);
        EXPECT_EQ(target.calls, QStringList{QString::fromUtf8(c.call)});
        EXPECT_TRUE(provider->calls.isEmpty()) << provider->calls.join(QStringLiteral(", ")).toStdString();
        EXPECT_DOUBLE_EQ(provider->position(), 10.0);
    }
}

TEST_F(WindowRemoteCommandsTest, TransportCommandsMoveThePanesMediaByTheirAmount)
{
    // From 10 s back by 2.5 to 7.5, then forward by 4 to 11.5.
    commands.doRemoteCommand(command(Id::SkipBack, {2.5}));
    EXPECT_DOUBLE_EQ(provider->position(), 7.5);
    commands.doRemoteCommand(command(Id::SkipForward, {4.0}));
    EXPECT_DOUBLE_EQ(provider->position(), 11.5);
    EXPECT_TRUE(target.calls.isEmpty());

    // Without a pane they are dropped, and the window's own still run.
    context.mediaPane = nullptr;
    commands.doRemoteCommand(command(Id::SkipBack, {2.5}));
    // The release is sent too, since a pane can go away while a key is held down.
    commands.doRemoteCommandRelease(command(Id::PlayUntilReleased, {1.0}));
    commands.doRemoteCommand(command(Id::InsertCurrentTime));
    // The provider can still be read: only the context's pointer was cleared, the pane itself
    // lives on.
    EXPECT_DOUBLE_EQ(provider->position(), 11.5);
    EXPECT_EQ(target.calls, QStringList{QStringLiteral("insert time")});
}

TEST_F(WindowRemoteCommandsTest, AHeldCommandPlaysUntilItsReleaseThenStepsBack)
{
    const RemoteCommand held = command(Id::PlayUntilReleased, {1.5});
    // Plays from 10 s; three seconds on the clock bring it to 13. The release pauses and goes back
    // by the command's 1.5 to 11.5, so the user hears the last words again at the next press.
    commands.doRemoteCommand(held);
    EXPECT_EQ(provider->calls, QStringList{QStringLiteral("play 1")});
    clock->advanceSeconds(3.0);
    EXPECT_DOUBLE_EQ(provider->position(), 13.0);

    commands.doRemoteCommandRelease(held);
    EXPECT_TRUE(provider->calls.contains(QStringLiteral("pause")));
    EXPECT_DOUBLE_EQ(provider->position(), 11.5);
    // If the medium were still playing, it would now be at 14.5.
    clock->advanceSeconds(3.0);
    EXPECT_DOUBLE_EQ(provider->position(), 11.5) << "still playing after the release";

    // A shortcut's release is the release of its command.
    const std::shared_ptr<VX_Shortcut> pedal = shortcutFor(Id::PlayUntilReleased, {QStringLiteral("0.5")});
    // Goes on from 11.5: two seconds of play reach 13.5, and the release steps back 0.5 to 13.
    commands.doShortcut(pedal);
    clock->advanceSeconds(2.0);
    EXPECT_DOUBLE_EQ(provider->position(), 13.5);
    commands.doShortcutRelease(pedal);
    clock->advanceSeconds(2.0);
    EXPECT_DOUBLE_EQ(provider->position(), 13.0);
    // A missing shortcut is ignored on press and release alike.
    EXPECT_NO_THROW(commands.doShortcut(nullptr));
    EXPECT_NO_THROW(commands.doShortcutRelease(nullptr));
}

TEST_F(WindowRemoteCommandsTest, SkipBackPressesInQuickSuccessionEachGoFurtherBack)
{
    // This time measures the gaps between presses, while the fixture's clock moves the medium.
    // They are stepped apart, so later() doesn't change the position.
    std::chrono::nanoseconds now = std::chrono::seconds(1000);
    TickClock::install([&now] { return now; });
    // A tick is a sixtieth of a second, so 45 ticks are 750 ms. The cast is needed because most
    // tick counts are no whole number of nanoseconds.
    const auto later = [&now](qint64 ticks) {
        now += std::chrono::duration_cast<std::chrono::nanoseconds>(TickClock::Sixtieths(ticks));
    };
    const std::shared_ptr<VX_Shortcut> skip =
        shortcutFor(Id::SkipBackToggleCombination, {QStringLiteral("2")});

    // The first press toggles: the paused media plays.
    commands.doShortcut(skip);
    EXPECT_EQ(commands.skipCount(), 1);
    EXPECT_EQ(provider->calls, QStringList{QStringLiteral("play 1")});
    clock->advanceSeconds(1.0);
    EXPECT_DOUBLE_EQ(provider->position(), 11.0);

    // Each press within 45 ticks of the one before goes back by the amount again.
    later(44);
    // Back by 2 from 11 to 9, and the next press from 9 to 7. That press comes 74 ticks after the
    // first but 30 after the second, so the gap is measured from the latest press.
    commands.doShortcut(skip);
    EXPECT_EQ(commands.skipCount(), 2);
    EXPECT_DOUBLE_EQ(provider->position(), 9.0);
    later(30);
    commands.doShortcut(skip);
    EXPECT_EQ(commands.skipCount(), 3);
    EXPECT_DOUBLE_EQ(provider->position(), 7.0);

    // A press after a longer pause starts counting again, and toggles: the media stops.
    later(45);
    // Exactly 45 ticks is already too long, while 44 still counted as quick.
    commands.doShortcut(skip);
    EXPECT_EQ(commands.skipCount(), 1);
    // The medium stays at 7 although its clock moves on, which shows that the toggle paused it.
    clock->advanceSeconds(1.0);
    EXPECT_DOUBLE_EQ(provider->position(), 7.0);
}

TEST_F(WindowRemoteCommandsTest, NoKeyIsTakenAsAShortcutByTheWindow)
{
    // Without a shortcut manager, while shortcuts are off, and while they are on: a key bound to
    // a shortcut is the key monitor's, so every key typed in the window goes on to the text.
    EXPECT_FALSE(commands.checkForShortcut(QStringLiteral("a"), 0));
    ShortcutManager manager;
    ShortcutUiServices::managerSource.install([&manager] { return &manager; });
    manager.setEnabled(false);
    EXPECT_FALSE(commands.checkForShortcut(QStringLiteral("a"), 0));
    // Binds the very key that is tried below, without modifiers. Otherwise the last check would
    // pass merely because no shortcut matched.
    std::shared_ptr<VX_Shortcut> bound = shortcutFor(Id::TogglePauseAndPlay, {});
    bound->setTrigger(VX_Shortcut::keyNameToCombo(QStringLiteral("a"), 0));
    manager.add(bound);
    manager.setEnabled(true);
    EXPECT_FALSE(commands.checkForShortcut(QStringLiteral("a"), 0));
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_TRUE(provider->calls.isEmpty());
}
