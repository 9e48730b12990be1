/*
 * Checks the whole path from a pedal press to a shortcut running in a window, with the wiring done
 * by start(). It first looks at the registered services, the active devices and the combination
 * the capture dialog would see. It then adds a shortcut on the middle pedal, makes a recording
 * window the target and lets the running poller deliver press and release.
 */
#include "PedalUiSupport.h"
#include "ShortcutWindowSupport.h"

#include "commands/GameCombo.h"
#include "commands/InputDeviceRegistry.h"
#include "commands/ShortcutWindow.h"
#include "commands/VX_Shortcut.h"
#include "shortcutui/ShortcutUiServices.h"

#include <gtest/gtest.h>

namespace {

using verbexa::test::PedalUiTest;
using verbexa::test::waitUntil;

using Window = verbexa::test::RecordingShortcutWindow;

using PedalWindowsTest = PedalUiTest;

TEST_F(PedalWindowsTest, StartUpWiringLetsThePedalDriveTheShortcutTarget)
{
    start();
    ASSERT_NE(InputDeviceRegistry::current(), nullptr);
    EXPECT_EQ(mManager.deviceManager(), InputDeviceRegistry::current());
    EXPECT_EQ(ShortcutUiServices::manager(), &mManager);

    // The capture dialog's device list: the active devices with their elements, by raw name.
    QStringList active;
    for (const DeviceChoice& choice : ShortcutUiServices::activeDevices())
        active << choice.rawName + QLatin1Char('=') + QString::number(choice.elements.size());
    // The counts are buttons plus rings: the shuttle has 5 and 2, giving 7. The last two devices
    // are not plugged in, so they have no elements.
    EXPECT_EQ(active, QStringList({"VEC USB Footpedal=3", "ShuttlePRO v2=7", "Galy USB Joystick=0",
                                   "Logitech RumblePad 2 USB=0"}));
    EXPECT_EQ(ShortcutUiServices::currentDeviceCombo(), nullptr) << "the first look learns the resting state";
    setPedals({{"BTN_2", 1}});
    // The device list uses the raw name, while this description shows the display name.
    const auto held = ShortcutUiServices::currentDeviceCombo();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->description(), "Right Button on Infinity USB Foot Pedal");
    setPedals({{"BTN_2", 0}});

    // A held pedal plays while held, through the real 50 ms poll.
    auto combo = std::make_shared<GameCombo>();
    combo->deviceName = QStringLiteral("VEC USB Footpedal");
    combo->setModifiers(InputCombo::Ignore);
    combo->elements.push_back({QStringLiteral("Middle Button"), 1});
    auto play = std::make_shared<VX_Shortcut>();
    play->setName(QStringLiteral("play"));
    play->setAction(7);
    play->setTrigger(combo);
    mManager.add(play);
    Window window;
    mManager.setTarget(&window);
    ASSERT_TRUE(mPoller->running());
    setPedals({{"BTN_1", 1}});
    ASSERT_TRUE(waitUntil([&] { return window.log == QStringList({"+play"}); }));
    setPedals({{"BTN_1", 0}});
    ASSERT_TRUE(waitUntil([&] { return window.log == QStringList({"+play", "-play"}); }));
    // The window is a local that ends before the fixture's manager, which must not keep it as
    // target.
    mManager.removeTarget(&window);
}

} // namespace
