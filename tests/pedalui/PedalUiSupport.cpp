/*
 * Builds the world the pedal window tests run in and gives them ways to change and inspect it.
 * SetUp() replaces dialogs, modifier keys, foreground check, clock and input devices with
 * controlled ones before start() creates the device manager and wires the poller to it. Tests then
 * move time and pedals by hand, and read results back from the files on disk rather than from the
 * live objects.
 */
#include "PedalUiSupport.h"

#include "RecordedGameInputManager.h"
#include "commands/ModifierState.h"
#include "core/DialogResponder.h"
#include "pedalui/PedalWindows.h"
#include "system/TickClock.h"

namespace verbexa::test {

void PedalUiTest::SetUp()
{
    mResponder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(mResponder);
    ModifierState::installSource([] { return qint64{0}; });
    ShortcutManager::installForegroundSource([] { return true; });
    // The lambda holds its own share of the time value, so advanceTicks() changes what the clock
    // returns without installing it again.
    TickClock::install([now = mNow] { return *now; });
    mPreferences.setFile(mFolder.file(QStringLiteral("settings.json")));
    mManager.setFile(shortcutsFile());
    mManager.createDefaultShortcuts();
    ASSERT_EQ(mManager.save(), ShortcutManager::SaveResult::Saved);
    // Clearing and loading again makes the tests start from shortcuts that went through the file,
    // as after a real start.
    mManager.clear();
    mManager.load();
    mPedal = std::make_shared<RecordedInputDevice>(
        QStringLiteral("VEC USB Footpedal"),
        QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1"), QStringLiteral("BTN_2")});
    mShuttle = std::make_shared<RecordedInputDevice>(
        QStringLiteral("ShuttlePRO v2"),
        QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1"), QStringLiteral("BTN_2"),
                    QStringLiteral("BTN_3"), QStringLiteral("BTN_4")},
        QStringList{QStringLiteral("REL_DIAL"), QStringLiteral("REL_WHEEL")});
    mKeyboard = std::make_shared<RecordedInputDevice>(
        QStringLiteral("AT Translated Set 2 keyboard"),
        QStringList{QStringLiteral("KEY_Q"), QStringLiteral("KEY_W"), QStringLiteral("KEY_E"),
                    QStringLiteral("KEY_A"), QStringLiteral("KEY_SPACE")});
    RecordedGameInputManager::installWith({mPedal, mShuttle, mKeyboard});
}

void PedalUiTest::TearDown()
{
    // The keyboard is listed wherever it is asked for, and never read.
    EXPECT_EQ(mKeyboard->openCount(), 0);
    // The poller goes while the device manager and shortcut set it was wired to still exist.
    mPoller.reset();
}

void PedalUiTest::start()
{
    mDevices = std::make_unique<InputDeviceManager>(mPreferences);
    mDevices->setModifierSource([] { return qint64{0}; });
    mManager.setEnabled(true);
    mPoller = PedalWindows::install(*mDevices, mManager);
    // The offscreen platform never makes the application active; the devices are read only then.
    mPoller->setApplicationActive(true);
}

// The cast cuts to whole nanoseconds: 24 sixtieths are exactly 400 ms, but 1 sixtieth becomes
// 16,666,666 ns.
void PedalUiTest::advanceTicks(qint64 sixtieths)
{
    *mNow += std::chrono::duration_cast<std::chrono::nanoseconds>(TickClock::Sixtieths(sixtieths));
}

void PedalUiTest::setPedals(const QList<std::pair<const char*, int>>& buttons)
{
    // The false holds back the report, so several buttons change together when report() follows.
    for (const auto& [code, value] : buttons)
        mPedal->send(RecordedInputDevice::Key, QString::fromLatin1(code), value, false);
    mPedal->report();
}

std::unique_ptr<ShortcutManager> PedalUiTest::readBack() const
{
    auto manager = std::make_unique<ShortcutManager>();
    manager->setFile(shortcutsFile());
    manager->load();
    return manager;
}

QStringList PedalUiTest::knownDevicesOnDisk() const
{
    AppPreferences fresh;
    fresh.setFile(mFolder.file(QStringLiteral("settings.json")));
    fresh.load();
    QStringList entries;
    // Missing keys fall back to empty text and "inactive", so an empty entry reads "||inactive".
    for (const TypedDictionary& entry : fresh.getKnownDevices())
        entries << entry.getString(QStringLiteral("name"), QString()) + QLatin1Char('|') +
                       entry.getString(QStringLiteral("displayName"), QString()) + QLatin1Char('|') +
                       (entry.getBoolean(QStringLiteral("active"), false) ? QStringLiteral("active")
                                                                          : QStringLiteral("inactive"));
    return entries;
}

} // namespace verbexa::test
