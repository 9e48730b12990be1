/*
 * Runs the device manager against recorded devices and checks which ones it registers, opens,
 * blocks, remembers and reads. The fixture installs four devices first and each test then builds
 * its manager, because the manager takes its devices from what was installed. From there a test
 * sends events to a device, polls the manager and compares the captured combination as text.
 * Plugging and unplugging take effect on the records at refreshDevices(), and settings go through
 * a file in a temporary folder.
 */
#include "PrefsTestSupport.h"
#include "TestSupport.h"

#include "RecordedGameInputManager.h"
#include "RecordedInputDevice.h"
#include "devices/InputDeviceManager.h"
#include "devices/VECInfinity3Device.h"
#include "settings/AppPreferences.h"
#include "system/TickClock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using Ev = RecordedInputDevice;

// Gives the codes BTN_0 up to BTN_(count-1). The codes count from 0 while the element names count
// from 1, so BTN_2 turns up as "Button #3" on the shuttle.
QStringList buttons(int count)
{
    QStringList codes;
    for (int i = 0; i < count; ++i)
        codes << QStringLiteral("BTN_%1").arg(i);
    return codes;
}

class InputDeviceManagerTest : public ::testing::Test
{
protected:
    // The devices must be in place before makeManager() runs. A test that needs another set calls
    // installWith() again before it builds its manager.
    void SetUp() override
    {
        mPreferences.setFile(mFolder.file(QStringLiteral("settings.json")));
        mPedal = std::make_shared<RecordedInputDevice>(QStringLiteral("VEC USB Footpedal"), buttons(3));
        mShuttle = std::make_shared<RecordedInputDevice>(
            QStringLiteral("ShuttlePRO v2"), buttons(5),
            QStringList{QStringLiteral("REL_DIAL"), QStringLiteral("REL_WHEEL")});
        mKeyboard = std::make_shared<RecordedInputDevice>(
            QStringLiteral("AT Translated Set 2 keyboard"),
            QStringList{QStringLiteral("KEY_Q"), QStringLiteral("KEY_W"), QStringLiteral("KEY_E"),
                        QStringLiteral("KEY_R"), QStringLiteral("KEY_A"), QStringLiteral("KEY_SPACE")});
        // Four letter keys and a harmless name: this device can be told from a pedal by its keys,
        // not by what it is called.
        mDisguised = std::make_shared<RecordedInputDevice>(
            QStringLiteral("Foot Switch"), QStringList{QStringLiteral("KEY_Q"), QStringLiteral("KEY_W"),
                                                       QStringLiteral("KEY_E"), QStringLiteral("KEY_R")});
        RecordedGameInputManager::installWith({mPedal, mShuttle, mKeyboard, mDisguised});
    }

    std::unique_ptr<InputDeviceManager> makeManager()
    {
        auto manager = std::make_unique<InputDeviceManager>(mPreferences);
        // The lambda reads mModifiers at each call, so a test can change the modifier between two
        // polls. It captures the fixture, which outlives the managers the tests hold as locals.
        manager->setModifierSource([this] { return mModifiers; });
        return manager;
    }

    // Declared first and therefore destroyed last, after the preferences whose file lies in this
    // folder.
    verbexa::test::TempFolder mFolder;
    AppPreferences mPreferences;
    std::shared_ptr<RecordedInputDevice> mPedal;
    std::shared_ptr<RecordedInputDevice> mShuttle;
    std::shared_ptr<RecordedInputDevice> mKeyboard;
    std::shared_ptr<RecordedInputDevice> mDisguised;
    qint64 mModifiers = 0;
};

QStringList rawNames(const std::vector<std::shared_ptr<InputDeviceRecord>>& records)
{
    QStringList names;
    for (const auto& record : records)
        names << record->rawName;
    return names;
}

// Writes a combination as device:element=value,element=value, for example "VEC USB Footpedal:Left
// Button=1,Right Button=1", and a missing one as "none", so that one string comparison covers the
// device, the elements, their order and their values.
QString describe(const std::optional<DeviceCombination>& combo)
{
    if (!combo)
        return QStringLiteral("none");
    QStringList parts;
    for (const auto& element : combo->elements)
        parts << element.elementName + QLatin1Char('=') + QString::number(element.value);
    return combo->deviceName + QLatin1Char(':') + parts.join(QLatin1Char(','));
}

TEST_F(InputDeviceManagerTest, RegistryMergesConnectedOfficialAndKnownDevices)
{
    const auto manager = makeManager();
    EXPECT_EQ(rawNames(manager->connectedDeviceRecords()),
              QStringList({QStringLiteral("VEC USB Footpedal"), QStringLiteral("ShuttlePRO v2"),
                           QStringLiteral("AT Translated Set 2 keyboard"), QStringLiteral("Foot Switch")}));
    // The name is given in lower case on purpose: the lookup ignores case.
    const auto pedal = manager->getDeviceRecord(QStringLiteral("vec usb footpedal"));
    ASSERT_NE(pedal, nullptr);
    EXPECT_NE(dynamic_cast<VECInfinity3Device*>(pedal.get()), nullptr);
    EXPECT_TRUE(pedal->connected());
    EXPECT_TRUE(pedal->active);
    EXPECT_TRUE(pedal->officiallySupported);
    EXPECT_EQ(pedal->displayName, QStringLiteral("Infinity USB Foot Pedal"));
    // Active records include supported devices that are not plugged in, here the last two. The
    // keyboard and the foot switch are connected but are neither supported nor known, so they are
    // missing.
    EXPECT_EQ(rawNames(manager->activeDeviceRecords()),
              QStringList({QStringLiteral("VEC USB Footpedal"), QStringLiteral("ShuttlePRO v2"),
                           QStringLiteral("Galy USB Joystick"), QStringLiteral("Logitech RumblePad 2 USB")}));
    EXPECT_FALSE(manager->getDeviceRecord(QStringLiteral("Galy USB Joystick"))->connected());
    // This list covers connected devices only. "(ignored)" marks a blocked name; "Foot Switch" has
    // no mark because its name is not blocked and it is not active either.
    EXPECT_EQ(manager->listAllElements(),
              QStringLiteral("VEC USB Footpedal (active)\nShuttlePRO v2 (active)\n"
                             "AT Translated Set 2 keyboard (ignored)\nFoot Switch"));
}

TEST_F(InputDeviceManagerTest, KeyboardsAreNeverOpenedWhateverTheirName)
{
    const auto manager = makeManager();
    mKeyboard->send(Ev::Key, QStringLiteral("KEY_A"), 1);
    mDisguised->send(Ev::Key, QStringLiteral("KEY_Q"), 1);
    // Every connected record is switched on by force, so being inactive can't be the reason why
    // the keyboards stay closed.
    for (auto& record : manager->connectedDeviceRecords())
        record->active = true;
    for (int poll = 0; poll < 3; ++poll)
        (void)manager->currentGameCombo();
    EXPECT_EQ(mKeyboard->openCount(), 0);
    EXPECT_EQ(mDisguised->openCount(), 0);
    // One opening after three polls: the pedal is kept open and not opened anew for each look.
    EXPECT_EQ(mPedal->openCount(), 1);
    EXPECT_TRUE(manager->getDeviceRecord(QStringLiteral("Foot Switch"))->elements.empty());
    EXPECT_TRUE(manager->isInvalidDevice(
        manager->getDeviceRecord(QStringLiteral("AT Translated Set 2 keyboard")).get()));
    EXPECT_FALSE(manager->currentDeviceCombo(
        manager->getDeviceRecord(QStringLiteral("AT Translated Set 2 keyboard")).get()));
}

// What the device layer never reads counts as blocked, though its name passes: a keyboard that
// calls itself "Foot Switch". A node the user may not read is registered as connected but not
// readable, and the log says why and what to do.
TEST_F(InputDeviceManagerTest, DevicesNeverReadAreBlockedAndUnreadableOnesSayWhy)
{
    auto recorder = std::make_shared<RecordedInputDevice>(QStringLiteral("Olympus RS31"), buttons(3));
    // Opening this device fails with EACCES, whose system text "Permission denied" is expected in
    // the reason and in the log below.
    recorder->failOpening(EACCES);
    RecordedGameInputManager::installWith({mPedal, mShuttle, mKeyboard, mDisguised, recorder});
    // The capture has to start before the manager is built, since the message is logged during
    // construction.
    prefs_test::LogCapture log;
    const auto manager = makeManager();

    const auto footSwitch = manager->getDeviceRecord(QStringLiteral("Foot Switch"));
    ASSERT_NE(footSwitch, nullptr);
    // The name check and the device check differ here: the name passes, but isInvalidDevice() also
    // takes the refusal of the device layer into account.
    EXPECT_FALSE(manager->isInvalidDeviceName(QStringLiteral("Foot Switch")));
    EXPECT_TRUE(footSwitch->refusedByDeviceLayer());
    EXPECT_TRUE(manager->isInvalidDevice(footSwitch.get()));
    EXPECT_FALSE(footSwitch->unreadable());

    const auto olympus = manager->getDeviceRecord(QStringLiteral("Olympus RS31"));
    ASSERT_NE(olympus, nullptr);
    // The manager tried once to open the device while registering it. That failed attempt is what
    // leaves the record connected but without elements.
    EXPECT_EQ(recorder->openCount(), 1);
    EXPECT_TRUE(olympus->connected());
    EXPECT_TRUE(olympus->elements.empty());
    EXPECT_TRUE(olympus->unreadable());
    EXPECT_FALSE(olympus->refusedByDeviceLayer());
    EXPECT_EQ(olympus->unreadableReason(), QStringLiteral("Permission denied"));
    // Unreadable is not the same as blocked, so a device that lacks permission is not treated like
    // a keyboard.
    EXPECT_FALSE(manager->isInvalidDevice(olympus.get()));
    EXPECT_EQ(log.count(QStringLiteral("Could not open the input device Olympus RS31: Permission denied.")),
              1)
        << log.lines().join(QLatin1Char('\n')).toStdString();
    for (const char* fix : {"\"input\" group", "udev rule", "README"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(fix))) << fix;

    // The devices that are read are neither.
    const auto pedal = manager->getDeviceRecord(QStringLiteral("VEC USB Footpedal"));
    EXPECT_FALSE(pedal->unreadable());
    EXPECT_FALSE(pedal->refusedByDeviceLayer());
    EXPECT_FALSE(manager->isInvalidDevice(pedal.get()));
    EXPECT_EQ(pedal->unreadableReason(), QString());
    // Looking for devices again does not log the unreadable node again.
    manager->refreshDevices();
    EXPECT_EQ(log.count(QStringLiteral("Could not open the input device")), 1);
}

// Replays a sequence of presses and releases, one frame and one poll per step. Buttons keep their
// state between polls, so a step names only what changes and the expected text shows everything
// still held.
TEST_F(InputDeviceManagerTest, PedalPressesAndReleasesAsCapturedCombinations)
{
    const auto manager = makeManager();
    const auto pedal = manager->getDeviceRecord(QStringLiteral("VEC USB Footpedal"));
    struct Step
    {
        QList<std::pair<const char*, int>> keys;
        qint64 modifiers;
        const char* combo;
        // What a device trigger of Left Button alone and of Left + Right reads.
        bool leftHeld;
        bool leftAndRightHeld;
    };
    // In the third step only BTN_2 changes, yet Left Button is still listed because it was not
    // released. In the fifth step one frame presses the middle pedal and releases the right one,
    // and the poll must see both changes together.
    const Step steps[] = {
        {{}, 0, "none", false, false}, // the first look learns the resting values
        {{{"BTN_0", 1}}, 1, "VEC USB Footpedal:Left Button=1", true, false},
        {{{"BTN_2", 1}}, 0, "VEC USB Footpedal:Left Button=1,Right Button=1", true, true},
        {{{"BTN_0", 0}}, 0, "VEC USB Footpedal:Right Button=1", false, false},
        {{{"BTN_1", 1}, {"BTN_2", 0}}, 0, "VEC USB Footpedal:Middle Button=1", false, false},
        {{{"BTN_1", 0}}, 0, "none", false, false},
    };
    int n = 0;
    for (const Step& step : steps) {
        // The last argument holds the report back, so several changes end up in the one frame that
        // report() closes.
        for (const auto& [code, value] : step.keys)
            mPedal->send(Ev::Key, QString::fromLatin1(code), value, false);
        mPedal->report();
        mModifiers = step.modifiers;
        // The poll comes before the single values are read below, so both views describe the same
        // frame.
        const auto combo = manager->currentGameCombo();
        EXPECT_EQ(describe(combo), QString::fromLatin1(step.combo)) << "step " << n;
        // The first and the last step have no combination and therefore no shift state to compare.
        if (combo) {
            EXPECT_EQ(combo->shiftKey, step.modifiers == 1) << "step " << n;
        }
        // The record found is dereferenced directly, so the name must be one of the pedal's three
        // buttons.
        const auto value = [&](const char* name) {
            return pedal->elementValue(*pedal->getElementRecord(QString::fromLatin1(name)));
        };
        EXPECT_EQ(value("Left Button") == 1, step.leftHeld) << "step " << n;
        EXPECT_EQ(value("Left Button") == 1 && value("Right Button") == 1, step.leftAndRightHeld)
            << "step " << n;
        ++n;
    }
}

TEST_F(InputDeviceManagerTest, ShuttleButtonsAndRingsAsCapturedCombinations)
{
    const auto manager = makeManager();
    const auto shuttle = manager->getDeviceRecord(QStringLiteral("ShuttlePRO v2"));
    QStringList names;
    for (const auto& element : shuttle->elements)
        names << element.rawName;
    // Buttons come before the rings, in the order of the device's codes, and the captured
    // combinations list them in that same order.
    EXPECT_EQ(names,
              QStringList({QStringLiteral("Button #1"), QStringLiteral("Button #2"),
                           QStringLiteral("Button #3"), QStringLiteral("Button #4"),
                           QStringLiteral("Button #5"), QStringLiteral("Dial"), QStringLiteral("Wheel")}));
    // Each step is one poll, 50 ms after the one before, with the frame the device reported
    // meanwhile, as the kernel passes it on: a ring that does not move has no event at all.
    TickClock::Ticks now{};
    TickClock::install([&now] { return now; });
    struct Step
    {
        QList<std::tuple<Ev::EventType, const char*, int>> frame;
        const char* combo;
    };
    // Buttons and rings behave differently over time. Button #3 stays in the combination until its
    // release is reported, while a ring counts only in a poll that had an event for it: the fourth
    // step has an empty frame, so Wheel is gone and the button remains. The last step repeats
    // Dial=-2 after a quiet poll and must be captured again, although the number is the same as
    // before.
    const Step steps[] = {
        {{}, "none"},
        {{{Ev::Relative, "REL_WHEEL", 3}}, "ShuttlePRO v2:Wheel=3"},
        // Held off its centre, the shuttle reports its place again.
        {{{Ev::Key, "BTN_2", 1}, {Ev::Relative, "REL_WHEEL", 3}}, "ShuttlePRO v2:Button #3=1,Wheel=3"},
        {{}, "ShuttlePRO v2:Button #3=1"},
        {{{Ev::Relative, "REL_DIAL", -2}}, "ShuttlePRO v2:Button #3=1,Dial=-2"},
        {{{Ev::Key, "BTN_2", 0}, {Ev::Relative, "REL_DIAL", -2}}, "ShuttlePRO v2:Dial=-2"},
        {{}, "none"},
        {{{Ev::Relative, "REL_DIAL", -2}}, "ShuttlePRO v2:Dial=-2"},
    };
    int n = 0;
    for (const Step& step : steps) {
        now += std::chrono::milliseconds(50);
        for (const auto& [type, code, value] : step.frame)
            mShuttle->send(type, QString::fromLatin1(code), value, false);
        // An empty frame must not be reported at all, because the step stands for a device that
        // sent nothing.
        if (!step.frame.isEmpty())
            mShuttle->report();
        EXPECT_EQ(describe(manager->currentDeviceCombo(shuttle.get())), QString::fromLatin1(step.combo))
            << "step " << n;
        ++n;
    }
}

TEST_F(InputDeviceManagerTest, KnownDevicesAreWrittenAndReadBack)
{
    {
        const auto manager = makeManager();
        const auto shuttle = manager->getDeviceRecord(QStringLiteral("ShuttlePRO v2"));
        shuttle->displayName = QStringLiteral("My Shuttle");
        shuttle->active = false;
        manager->updateDeviceRecord(*shuttle);
        const auto pedal = manager->getDeviceRecord(QStringLiteral("VEC USB Footpedal"));
        // The pedal is stored unchanged: the update alone is what makes it a known device.
        manager->updateDeviceRecord(*pedal);
    }
    QFile file(mFolder.file(QStringLiteral("settings.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray known =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("devices.known")).toArray();
    // The pedal comes first although it was updated last, so the stored order is not the order of
    // the updates. Within an entry the keys are alphabetical because QJsonObject sorts them, which
    // makes the comparison of the whole text stable.
    EXPECT_EQ(
        QJsonDocument(known).toJson(QJsonDocument::Compact),
        QByteArray(R"([{"active":true,"displayName":"Infinity USB Foot Pedal","name":"VEC USB Footpedal"},)"
                   R"({"active":false,"displayName":"My Shuttle","name":"ShuttlePRO v2"}])"));

    // Next start: the shuttle is unplugged; it stays known and inactive.
    mShuttle->unplug();
    // Fresh preferences are loaded from the file, so what the second manager sees has gone through
    // the disk and not through shared memory.
    AppPreferences reloaded;
    reloaded.setFile(mFolder.file(QStringLiteral("settings.json")));
    ASSERT_TRUE(reloaded.load());
    InputDeviceManager manager(reloaded);
    const auto shuttle = manager.getDeviceRecord(QStringLiteral("ShuttlePRO v2"));
    ASSERT_NE(shuttle, nullptr);
    EXPECT_FALSE(shuttle->connected());
    EXPECT_TRUE(shuttle->preferred);
    // A supported device without an entry starts active, as the registry test shows, so false can
    // only come from the stored entry.
    EXPECT_FALSE(shuttle->active);
    EXPECT_EQ(shuttle->displayName, QStringLiteral("My Shuttle"));
    EXPECT_EQ(rawNames(manager.preferredDeviceRecords()),
              QStringList({QStringLiteral("VEC USB Footpedal"), QStringLiteral("ShuttlePRO v2")}));
    EXPECT_FALSE(manager.currentDeviceCombo(shuttle.get()));
}

TEST_F(InputDeviceManagerTest, BlockedNames)
{
    const auto manager = makeManager();
    // Blank names are blocked, and surrounding blanks and case do not matter. "usb receiver" is
    // blocked by itself but passes after another word, so that name is not simply searched for
    // anywhere in the text, whereas "keyboard" is also found behind "my".
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"   ", true},
        {"  my keyboard  ", true},
        {"Apple Internal TOUCH BAR", true},
        {"usb receiver", true},
        {"Logitech USB Receiver", false},
        {"Headset", true},
        {"ShuttlePRO v2", false},
        {"Pedal Box", false},
    };
    for (const auto& [name, blocked] : cases)
        EXPECT_EQ(manager->isInvalidDeviceName(QString::fromLatin1(name)), blocked) << name;
    EXPECT_EQ(manager->blockedDeviceNames().size(), 14);
    // A null pointer counts as invalid, so callers may pass the result of a failed lookup.
    EXPECT_TRUE(manager->isInvalidDevice(nullptr));
}

// An unplugged pedal leaves the connected devices quietly and comes back when it is plugged in again.
TEST_F(InputDeviceManagerTest, UnpluggedDeviceIsDroppedAndComesBack)
{
    prefs_test::LogCapture log;
    const auto manager = makeManager();
    const auto pedal = manager->getDeviceRecord(QStringLiteral("VEC USB Footpedal"));
    (void)manager->currentDeviceCombo(pedal.get());
    mPedal->send(Ev::Key, QStringLiteral("BTN_0"), 1);
    EXPECT_EQ(describe(manager->currentDeviceCombo(pedal.get())),
              QStringLiteral("VEC USB Footpedal:Left Button=1"));

    mPedal->unplug();
    // The poll after unplugging gives no combination, although Left Button was held and its
    // release never arrived.
    EXPECT_EQ(describe(manager->currentDeviceCombo(pedal.get())), QStringLiteral("none"));
    manager->refreshDevices();
    EXPECT_FALSE(pedal->connected());
    EXPECT_FALSE(rawNames(manager->connectedDeviceRecords()).contains(QStringLiteral("VEC USB Footpedal")));
    // The record survives the unplugging as the same object, so code that holds the pointer sees
    // the device go and come back.
    EXPECT_EQ(manager->getDeviceRecord(QStringLiteral("VEC USB Footpedal")), pedal);

    // The returning device is a new object under the old name; the name alone ties it to the
    // existing record.
    auto back = std::make_shared<RecordedInputDevice>(QStringLiteral("VEC USB Footpedal"), buttons(3));
    RecordedGameInputManager::lastMade()->plugIn(back);
    manager->refreshDevices();
    EXPECT_TRUE(pedal->connected());
    EXPECT_TRUE(rawNames(manager->connectedDeviceRecords()).contains(QStringLiteral("VEC USB Footpedal")));
    (void)manager->currentDeviceCombo(pedal.get());
    // The poll just before this press learns the resting values of the new device. Without it, the
    // pressed state would be taken as the resting one and nothing would be captured.
    back->send(Ev::Key, QStringLiteral("BTN_1"), 1);
    EXPECT_EQ(describe(manager->currentDeviceCombo(pedal.get())),
              QStringLiteral("VEC USB Footpedal:Middle Button=1"));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// A device first plugged in while the program runs gets its record at the next look, as one
// connected at the start does; a device nothing reads (a keyboard, an inactive shuttle) that goes
// away leaves the connected records then too, though it never sees the end of its stream.
TEST_F(InputDeviceManagerTest, DevicesPluggedInOrOutWhileRunningAreSeenAtTheNextLook)
{
    const auto manager = makeManager();
    EXPECT_EQ(manager->getDeviceRecord(QStringLiteral("Generic USB Gamepad")), nullptr);
    auto gamepad = std::make_shared<RecordedInputDevice>(QStringLiteral("Generic USB Gamepad"), buttons(4));
    RecordedGameInputManager::lastMade()->plugIn(gamepad);
    manager->refreshDevices();
    const auto record = manager->getDeviceRecord(QStringLiteral("Generic USB Gamepad"));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->connected());
    // Unlike the supported devices, an unknown one starts inactive and must be switched on.
    EXPECT_FALSE(record->active);
    EXPECT_EQ(record->elements.size(), 4u);
    EXPECT_TRUE(rawNames(manager->connectedDeviceRecords()).contains(QStringLiteral("Generic USB Gamepad")));

    const auto keyboard = manager->getDeviceRecord(QStringLiteral("AT Translated Set 2 keyboard"));
    ASSERT_NE(keyboard, nullptr);
    ASSERT_TRUE(keyboard->connected());
    mKeyboard->unplug();
    gamepad->unplug();
    manager->refreshDevices();
    EXPECT_FALSE(keyboard->connected());
    EXPECT_FALSE(record->connected());
    EXPECT_EQ(record->elements.size(), 4u) << "the elements stay for the triggers that name them";
    // The keyboard's absence was noticed without opening it even once.
    EXPECT_EQ(mKeyboard->openCount(), 0);
}

TEST_F(InputDeviceManagerTest, KnownEntriesWithoutNameOrTwiceUnderOneName)
{
    // A null name or display name leaves the key out of the entry, which is different from storing
    // an empty text.
    const auto entry = [](const char* name, const char* display, bool active) {
        TypedDictionary dict;
        if (name != nullptr)
            dict.setString(QStringLiteral("name"), QString::fromLatin1(name));
        if (display != nullptr)
            dict.setString(QStringLiteral("displayName"), QString::fromLatin1(display));
        dict.setBoolean(QStringLiteral("active"), active);
        return dict;
    };
    mPreferences.setKnownDevices({entry("Pedal Box", "First", true), entry(nullptr, nullptr, true),
                                  entry("pedal box", "Second", false),
                                  entry("Galy USB Joystick", nullptr, false)});
    const auto manager = makeManager();
    const auto pedal = manager->getDeviceRecord(QStringLiteral("Pedal Box"));
    ASSERT_NE(pedal, nullptr);
    // Both spellings meet in one record: the later entry decides the display name and the active
    // flag, while the list below shows that the raw name keeps the first spelling.
    EXPECT_EQ(pedal->displayName, QStringLiteral("Second"));
    EXPECT_FALSE(pedal->active);
    // The entry without a name is kept under the empty name, but it counts as invalid.
    const auto unnamed = manager->getDeviceRecord(QString());
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(manager->isInvalidDevice(unnamed.get()));
    const auto galy = manager->getDeviceRecord(QStringLiteral("Galy USB Joystick"));
    // Without a stored display name the raw name is used. The stored false also overrides the
    // default under which supported devices start active.
    EXPECT_EQ(galy->displayName, QStringLiteral("Galy USB Joystick"));
    EXPECT_FALSE(galy->active);
    EXPECT_TRUE(galy->officiallySupported);
    EXPECT_EQ(rawNames(manager->preferredDeviceRecords()),
              QStringList({QStringLiteral("Galy USB Joystick"), QStringLiteral("Pedal Box"), QString()}));
}

TEST_F(InputDeviceManagerTest, ResetAfterConstructionChangesNothing)
{
    const auto manager = makeManager();
    const auto enumeration = manager->getManager();
    manager->reset();
    // The same enumeration object must still be in use, so the reset did not rebuild the device
    // list.
    EXPECT_EQ(manager->getManager(), enumeration);
    EXPECT_TRUE(manager->getDeviceRecord(QStringLiteral("VEC USB Footpedal"))->connected());
}

TEST(InputDeviceManagerEmptyTest, NothingConnectedNothingStored)
{
    AppPreferences preferences;
    InputDeviceManager manager(preferences);
    EXPECT_TRUE(manager.connectedDeviceRecords().empty());
    // The four supported devices have active records even when nothing is connected or stored.
    EXPECT_EQ(manager.activeDeviceRecords().size(), 4u);
    EXPECT_EQ(manager.listAllElements(), QString());
    EXPECT_FALSE(manager.currentGameCombo());
    // With no mapping present, allotting starts at -11 and goes down from there.
    EXPECT_EQ(manager.getUniqueKeyCode(), -11);
    EXPECT_EQ(manager.toString(), QString());
    EXPECT_EQ(manager.pollKeyboard(), -1);
}

} // namespace
