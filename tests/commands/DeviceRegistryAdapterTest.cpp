#include "ShortcutWindowSupport.h"
#include "TestSupport.h"

#include "RecordedGameInputManager.h"
#include "RecordedInputDevice.h"
#include "commands/DevicePoller.h"
#include "commands/DeviceRecordView.h"
#include "commands/DeviceRegistryAdapter.h"
#include "commands/GameCombo.h"
#include "commands/ModifierState.h"
#include "commands/ShortcutManager.h"
#include "commands/ShortcutWindow.h"
#include "commands/VX_Shortcut.h"
#include "devices/InputDeviceManager.h"
#include "settings/AppPreferences.h"
#include "system/TickClock.h"

#include <gtest/gtest.h>

namespace {

using Ev = RecordedInputDevice;

using Window = verbexa::test::RecordingShortcutWindow;

// Pedal and shuttle presses go from recorded event streams through the device manager, the
// registry adapter and the device triggers of a shortcut set to the window's fire and release.
class DeviceRegistryAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TickClock::install([this] { return mNow; });
        ShortcutManager::installForegroundSource([] { return true; });
        ModifierState::installSource([this] { return mModifiers; });
        mPreferences.setFile(mFolder.file(QStringLiteral("settings.json")));
        mPedal = std::make_shared<RecordedInputDevice>(
            QStringLiteral("VEC USB Footpedal"),
            QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1"), QStringLiteral("BTN_2")});
        mShuttle = std::make_shared<RecordedInputDevice>(
            QStringLiteral("ShuttlePRO v2"), QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1")},
            QStringList{QStringLiteral("REL_DIAL"), QStringLiteral("REL_WHEEL")});
        mKeyboard = std::make_shared<RecordedInputDevice>(QStringLiteral("AT Translated Set 2 keyboard"),
                                                          QStringList{QStringLiteral("KEY_A")});
        RecordedGameInputManager::installWith({mPedal, mShuttle, mKeyboard});
        mDevices = std::make_unique<InputDeviceManager>(mPreferences);
        mDevices->setModifierSource([this] { return mModifiers; });
        mRegistry = std::make_shared<DeviceRegistryAdapter>(*mDevices);
        InputDeviceRegistry::install(mRegistry);
        mManager.setDeviceManager(mRegistry);
        mManager.setEnabled(true);
        mManager.setTarget(&mWindow);
        // The first look learns every element's resting value.
        for (const auto& record : mDevices->connectedDeviceRecords())
            (void)mDevices->currentDeviceCombo(record.get());
    }

    void TearDown() override
    {
        mManager.removeTarget(&mWindow);
        EXPECT_EQ(mKeyboard->openCount(), 0);
    }

    // The next poll's time comes.
    void later() { mNow += std::chrono::milliseconds(DevicePoller::kPollMilliseconds); }

    std::shared_ptr<VX_Shortcut> add(const char* name, const char* device, QStringList elements,
                                     qint64 modifiers = InputCombo::Ignore, qint64 value = 1)
    {
        auto combo = std::make_shared<GameCombo>();
        combo->deviceName = QString::fromLatin1(device);
        combo->setModifiers(modifiers);
        for (const QString& element : elements)
            combo->elements.push_back({element, value});
        auto shortcut = std::make_shared<VX_Shortcut>();
        shortcut->setName(QString::fromLatin1(name));
        shortcut->setAction(15);
        shortcut->setTrigger(combo);
        mManager.add(shortcut);
        return shortcut;
    }

    verbexa::test::TempFolder mFolder;
    AppPreferences mPreferences;
    std::shared_ptr<RecordedInputDevice> mPedal;
    std::shared_ptr<RecordedInputDevice> mShuttle;
    std::shared_ptr<RecordedInputDevice> mKeyboard;
    std::unique_ptr<InputDeviceManager> mDevices;
    std::shared_ptr<DeviceRegistryAdapter> mRegistry;
    ShortcutManager mManager;
    Window mWindow;
    qint64 mModifiers = 0;
    TickClock::Ticks mNow{};
};

TEST_F(DeviceRegistryAdapterTest, PedalPressesFireAndReleaseLikeHeldKeys)
{
    // Device and element names match whatever their letter case.
    add("L", "VEC USB Footpedal", {QStringLiteral("left button")});
    add("LR", "vec usb footpedal", {QStringLiteral("Left Button"), QStringLiteral("right button")});
    add("M", "VEC USB Footpedal", {QStringLiteral("Middle Button")}, 0);
    add("S", "ShuttlePRO v2", {QStringLiteral("Button #2")});
    DevicePoller poller(*mDevices, mManager);
    poller.setApplicationActive(true);
    const struct
    {
        QList<std::pair<const char*, int>> pedal;
        QList<std::pair<const char*, int>> shuttle;
        qint64 modifiers;
        const char* log;
    } steps[] = {
        {{}, {}, 0, ""},
        {{{"BTN_0", 1}}, {}, 0, "+L"},
        {{}, {}, 0, ""},
        {{{"BTN_2", 1}}, {}, 0, "-L +LR"},
        {{}, {{"BTN_1", 1}}, 0, "+S"},
        {{{"BTN_2", 0}}, {}, 0, "-LR +L"},
        {{{"BTN_0", 0}}, {{"BTN_1", 0}}, 0, "-L -S"},
        {{{"BTN_0", 1}, {"BTN_2", 1}}, {}, 0, "+LR"},
        {{{"BTN_0", 0}, {"BTN_2", 0}}, {}, 0, "-LR"},
        // Without ignoring the modifier keys, the middle pedal fires only with none held, and
        // letting go of one does not release it.
        {{{"BTN_1", 1}}, {}, InputCombo::Shift, ""},
        {{}, {}, 0, "+M"},
        {{}, {}, InputCombo::Command, ""},
        {{{"BTN_1", 0}}, {}, InputCombo::Command, "-M"},
    };
    int n = 0;
    for (const auto& step : steps) {
        for (const auto& [code, value] : step.pedal)
            mPedal->send(Ev::Key, QString::fromLatin1(code), value, false);
        mPedal->report();
        for (const auto& [code, value] : step.shuttle)
            mShuttle->send(Ev::Key, QString::fromLatin1(code), value, false);
        mShuttle->report();
        mModifiers = step.modifiers;
        poller.poll();
        EXPECT_EQ(mWindow.take(), QString::fromLatin1(step.log)) << "step " << n;
        ++n;
    }
}

TEST_F(DeviceRegistryAdapterTest, ShuttleRingsTriggerAtTheirCapturedValue)
{
    const auto shuttle = mDevices->getDeviceRecord(QStringLiteral("ShuttlePRO v2"));
    mShuttle->send(Ev::Relative, QStringLiteral("REL_WHEEL"), 3);
    const auto captured = mRegistry->currentDeviceCombo(shuttle.get());
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->deviceName, QStringLiteral("ShuttlePRO v2"));
    EXPECT_EQ(captured->elementDescription(), QStringLiteral("Wheel"));
    EXPECT_EQ(captured->triggerDescription(), QStringLiteral("Wheel on Contour ShuttlePro 2"));
    captured->setModifiers(InputCombo::Ignore);
    auto shortcut = std::make_shared<VX_Shortcut>();
    shortcut->setName(QStringLiteral("W3"));
    shortcut->setAction(15);
    shortcut->setTrigger(captured);
    mManager.add(shortcut);
    // The wheel's place reported before each poll; 0 stands for no event at all (the kernel never
    // sends a relative event of value 0), as when the ring is let go.
    const struct
    {
        int wheel;
        const char* log;
    } steps[] = {{3, ""}, {2, "-W3"}, {3, "+W3"}, {0, "-W3"}, {0, ""}, {3, "+W3"}};
    mManager.pollGameCombos(&mWindow);
    EXPECT_EQ(mWindow.take(), QStringLiteral("+W3"));
    for (const auto& step : steps) {
        later();
        if (step.wheel != 0)
            mShuttle->send(Ev::Relative, QStringLiteral("REL_WHEEL"), step.wheel);
        mManager.pollGameCombos(&mWindow);
        EXPECT_EQ(mWindow.take(), QString::fromLatin1(step.log)) << step.wheel;
    }
}

// A Cue on the shuttle runs while the shuttle is held and stops when it is let go, though the
// kernel sends nothing as it returns to its centre; each jog tick fires its shortcut again, also
// the next tick in the same direction.
TEST_F(DeviceRegistryAdapterTest, RingsLetGoWhenTheyStopMoving)
{
    const auto cue = add("Cue", "ShuttlePRO v2", {QStringLiteral("Wheel")}, InputCombo::Ignore, 2);
    ASSERT_EQ(cue->action(), 15);
    add("Step", "ShuttlePRO v2", {QStringLiteral("Dial")}, InputCombo::Ignore, 1);
    DevicePoller poller(*mDevices, mManager);
    poller.setApplicationActive(true);
    const struct
    {
        // The frame the shuttle reported since the poll before: wheel and dial movement, 0 for none.
        int wheel;
        int dial;
        const char* log;
    } polls[] = {
        {0, 0, ""},  {2, 0, "+Cue"},  {2, 0, ""},      {2, 0, ""},           {0, 0, "-Cue"},
        {0, 0, ""},  {0, 1, "+Step"}, {0, 0, "-Step"}, {0, 1, "+Step"},      {0, 0, "-Step"},
        {0, -1, ""}, {0, 1, "+Step"}, {2, 1, "+Cue"},  {0, 0, "-Cue -Step"},
    };
    int n = 0;
    for (const auto& poll : polls) {
        later();
        if (poll.wheel != 0)
            mShuttle->send(Ev::Relative, QStringLiteral("REL_WHEEL"), poll.wheel, false);
        if (poll.dial != 0)
            mShuttle->send(Ev::Relative, QStringLiteral("REL_DIAL"), poll.dial, false);
        if (poll.wheel != 0 || poll.dial != 0)
            mShuttle->report();
        poller.poll();
        EXPECT_EQ(mWindow.take(), QString::fromLatin1(poll.log)) << "poll " << n;
        ++n;
    }
}

TEST_F(DeviceRegistryAdapterTest, CapturesBecomeTriggersWithTheirModifiersAndElements)
{
    const auto pedal = mDevices->getDeviceRecord(QStringLiteral("VEC USB Footpedal"));
    mModifiers = InputCombo::Shift | InputCombo::Command;
    mPedal->send(Ev::Key, QStringLiteral("BTN_0"), 1, false);
    mPedal->send(Ev::Key, QStringLiteral("BTN_2"), 1);
    const auto combo = mRegistry->currentDeviceCombo(pedal.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->modifiers(), InputCombo::Shift | InputCombo::Command);
    EXPECT_EQ(combo->elementDescription(), QStringLiteral("Left Button + Right Button"));
    EXPECT_EQ(combo->description(),
              QStringLiteral("Ctrl+Shift+Left Button + Right Button on Infinity USB Foot Pedal"));
    EXPECT_EQ(mRegistry->currentGameCombo()->elementDescription(), combo->elementDescription());
    // A keyboard gives nothing, even when activated.
    const auto keyboard = mDevices->getDeviceRecord(QStringLiteral("AT Translated Set 2 keyboard"));
    keyboard->active = true;
    EXPECT_EQ(mRegistry->currentDeviceCombo(keyboard.get()), nullptr);
    EXPECT_EQ(mRegistry->currentDeviceCombo(nullptr), nullptr);
    // The views read the shared records: a flag changed elsewhere counts at once.
    const auto view = mRegistry->getDeviceRecord(QStringLiteral("vec usb footpedal"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->active());
    pedal->active = false;
    EXPECT_FALSE(view->active());
    EXPECT_EQ(DeviceRegistryAdapter::recordOf(view.get()), pedal);
    EXPECT_EQ(view->elementValue(QStringLiteral("LEFT BUTTON")), 1);
    EXPECT_EQ(view->elementValue(QStringLiteral("Pedal 9")), std::nullopt);
    EXPECT_EQ(mRegistry->getDeviceRecord(QStringLiteral("No Such Device")), nullptr);
}

TEST_F(DeviceRegistryAdapterTest, UnpluggedOrBackgroundDevicesReleaseAndFireNothing)
{
    add("L", "VEC USB Footpedal", {QStringLiteral("Left Button")});
    DevicePoller poller(*mDevices, mManager);
    poller.setApplicationActive(true);
    EXPECT_TRUE(poller.running());
    mPedal->send(Ev::Key, QStringLiteral("BTN_0"), 1);
    poller.poll();
    EXPECT_EQ(mWindow.take(), QStringLiteral("+L"));
    // In the background the devices are not read: the held pedal reads as let go once the
    // program is back, and what was pressed meanwhile fires nothing.
    poller.setApplicationActive(false);
    EXPECT_FALSE(poller.running());
    mPedal->send(Ev::Key, QStringLiteral("BTN_0"), 0);
    mPedal->send(Ev::Key, QStringLiteral("BTN_0"), 1);
    poller.setApplicationActive(true);
    poller.poll();
    EXPECT_EQ(mWindow.take(), QStringLiteral("-L"));
    mPedal->send(Ev::Key, QStringLiteral("BTN_0"), 0);
    poller.poll();
    mPedal->send(Ev::Key, QStringLiteral("BTN_0"), 1);
    poller.poll();
    EXPECT_EQ(mWindow.take(), QStringLiteral("+L"));
    // Unplugged while held: released at the next poll, and quietly.
    mPedal->unplug();
    poller.poll();
    EXPECT_EQ(mWindow.take(), QStringLiteral("-L"));
    for (int n = 0; n < DevicePoller::kPollsPerRefresh; ++n)
        poller.poll();
    EXPECT_EQ(mWindow.take(), QString());
    EXPECT_FALSE(mDevices->getDeviceRecord(QStringLiteral("VEC USB Footpedal"))->connected());
}

} // namespace
