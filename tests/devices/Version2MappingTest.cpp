/*
 * Checks the older mappings, which tie a negative key code to one or more buttons of a named
 * device. Text lines are read into a manager, bad or oversized ones are dropped with a warning,
 * and the rest are bound to connected devices. Tests then send button events and poll for the key
 * codes pressed, or capture a held combination and have a code allotted to it. New codes go down
 * from -11, one below the lowest in use.
 */
#include "PrefsTestSupport.h"

#include "RecordedGameInputManager.h"
#include "RecordedInputDevice.h"
#include "devices/InputDeviceManager.h"
#include "legacyinput/LegacyInputDeviceManager.h"
#include "settings/AppPreferences.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Ev = RecordedInputDevice;

// A file that can't be opened fails the test under its name but does not stop it: the fatal ASSERT
// macros can't be used in a function that returns a value.
QString fixture(const char* name)
{
    QFile file(QStringLiteral(VERBEXA_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

class Version2MappingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPedalBox = std::make_shared<RecordedInputDevice>(
            QStringLiteral("Pedal Box"),
            QStringList{QStringLiteral("BTN_0"), QStringLiteral("BTN_1"), QStringLiteral("BTN_2")});
        // Its one button would be usable on a pedal, so it is the name that keeps this device out.
        mKeyboard = std::make_shared<RecordedInputDevice>(QStringLiteral("USB Keyboard"),
                                                          QStringList{QStringLiteral("BTN_0")});
        RecordedGameInputManager::installWith({mKeyboard, mPedalBox});
    }

    std::shared_ptr<RecordedInputDevice> mPedalBox;
    std::shared_ptr<RecordedInputDevice> mKeyboard;
};

TEST_F(Version2MappingTest, MappingFixtureIsImported)
{
    LegacyInputDeviceManager manager;
    manager.fromString(fixture("version2-input-mapping.txt"));
    ASSERT_EQ(manager.elements().size(), 4u);
    EXPECT_EQ(manager.keycodeToLabel(-12), QStringLiteral("Button #1,Button #3 on ShuttlePRO v2"));
    EXPECT_EQ(manager.keycodeToLabel(-14), QStringLiteral("Button #2 on Logitech RumblePad 2 USB"));
    // The lowest code in the fixture is -14, so the next one is -15.
    EXPECT_EQ(manager.getUniqueKeyCode(), -15);
    // Only the pedal box is connected: its mapping is bound to the device's element.
    const InputElement* bound = manager.getElement(-13);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->boundElements().size(), 1u);
    // The mapping for -11 is kept although its device is absent; it just has no element to read.
    EXPECT_TRUE(manager.getElement(-11)->boundElements().empty());
    EXPECT_EQ(manager.listAllElements(), QStringLiteral("USB Keyboard (ignored)\nPedal Box"));
    EXPECT_EQ(mKeyboard->openCount(), 0);
}

// Key codes far below the allotted range are refused, so allotting one below the lowest can never
// run past the integer range; the first line of a key code wins.
TEST_F(Version2MappingTest, OutOfBoundsAndDuplicateLinesAreSkippedWithAWarning)
{
    prefs_test::LogCapture log;
    LegacyInputDeviceManager manager;
    manager.fromString(fixture("version2-input-mapping-faults.txt"));
    ASSERT_EQ(manager.elements().size(), 2u);
    // Two lines claim -11. The first, for Button #1, stays, and the one for Button #2 is dropped
    // and quoted in the warning with its escapes, where %20 is a blank and %23 is #.
    EXPECT_EQ(manager.keycodeToLabel(-11), QStringLiteral("Button #1 on Pedal Box"));
    EXPECT_EQ(manager.getUniqueKeyCode(), -16);
    EXPECT_EQ(
        log.count(QStringLiteral("ignoring duplicate virtual key item: -11\tPedal%20Box\tButton%20%232")), 1);
    EXPECT_EQ(log.count(QStringLiteral(
                  "ignoring version 2 device mapping: key code -9223372036854775808 is out of range")),
              1);
}

TEST_F(Version2MappingTest, LengthsOfAMappingAreBounded)
{
    prefs_test::LogCapture log;
    QString manyNames = QStringLiteral("-11\tPedal%20Box");
    for (int i = 0; i < 65; ++i)
        manyNames += QStringLiteral("\tB%1").arg(i);
    const QString longName = QStringLiteral("-12\t") + QString(2000, QLatin1Char('x'));
    QString manyLines;
    for (int i = 0; i < LegacyInputDeviceManager::kMaxMappings + 5; ++i)
        manyLines += QStringLiteral("%1\tPedal%20Box\n").arg(-20 - i);
    struct Case
    {
        QString text;
        size_t kept;
        const char* warning;
    };
    // A line that is too long is refused whole and not cut down, hence 0 kept. Too many lines are
    // different: the first 4096 stay, and the five beyond them share one warning.
    const Case cases[] = {
        {manyNames, 0, "65 elements, more than 64"},
        {longName, 0, "a device name of 2000 characters"},
        {manyLines, static_cast<size_t>(LegacyInputDeviceManager::kMaxMappings), "past the first 4096"},
    };
    for (const Case& c : cases) {
        log.clear();
        LegacyInputDeviceManager manager;
        manager.fromString(c.text);
        EXPECT_EQ(manager.elements().size(), c.kept) << c.warning;
        EXPECT_EQ(log.count(QString::fromLatin1(c.warning)), 1) << c.warning;
    }
    // The dictionary form is held to the same range as the text: the smallest 64-bit number gives
    // no element.
    TypedDictionary dict;
    dict.setInteger(QStringLiteral("format"), 20);
    dict.setInteger(QStringLiteral("vkey"), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(InputElement::createFromDict(dict));
}

TEST_F(Version2MappingTest, BoundMappingReportsPressEdges)
{
    LegacyInputDeviceManager manager;
    manager.fromString(
        QStringLiteral("-11\tPedal%20Box\tButton%20%231\tButton%20%233\n-12\tPedal%20Box\tButton%20%232"));
    struct Step
    {
        const char* code;
        int value;
        std::vector<qint64> pressed;
        bool elevenHeld;
    };
    // -11 needs Button #1 and Button #3 together, that is BTN_0 and BTN_2. poll() reports a code
    // just when its combination becomes complete, so the third step lists -12 alone although -11
    // is still held. Releasing BTN_0 breaks the combination, and pressing it again reports -11 a
    // second time.
    const Step steps[] = {
        {"BTN_0", 1, {}, false}, {"BTN_2", 1, {-11}, true}, {"BTN_1", 1, {-12}, true},
        {"BTN_0", 0, {}, false}, {"BTN_0", 1, {-11}, true},
    };
    int n = 0;
    for (const Step& step : steps) {
        mPedalBox->send(Ev::Key, QString::fromLatin1(step.code), step.value);
        EXPECT_EQ(manager.poll(), step.pressed) << "step " << n;
        EXPECT_EQ(manager.isPressed(-11), step.elevenHeld) << "step " << n;
        ++n;
    }
}

TEST_F(Version2MappingTest, CapturedCombinationGetsAKeyCodeOnce)
{
    LegacyInputDeviceManager manager;
    EXPECT_EQ(manager.pollDevices(), nullptr); // first sighting only records the values
    mPedalBox->send(Ev::Key, QStringLiteral("BTN_2"), 1);
    mPedalBox->send(Ev::Key, QStringLiteral("BTN_0"), 1);
    const InputElement* captured = manager.pollDevices();
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->virtualKey(), -11);
    // BTN_2 was pressed first, yet Button #1 leads: the signature follows the device's order, so
    // the order of pressing does not create a second mapping.
    EXPECT_EQ(captured->signature(), QStringLiteral("Pedal Box\tButton #1\tButton #3"));
    // The same buttons are still held, so the poll finds the existing mapping and allots no new
    // code.
    EXPECT_EQ(manager.pollDevices()->virtualKey(), -11);
    const TypedDictionary saved = manager.saveAsDict({-11});
    ASSERT_EQ(saved.getDictArray(QStringLiteral("elements")).size(), 1);
    const auto again = InputElement::createFromDict(saved.getDictArray(QStringLiteral("elements")).front());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->equals(*captured));
}

TEST_F(Version2MappingTest, DeviceManagerCarriesItsOwnMapping)
{
    AppPreferences preferences;
    InputDeviceManager manager(preferences);
    InputElement first;
    first.fromString(QStringLiteral("5\tPedal%20Box\tButton%20%231"));
    InputElement second;
    second.fromString(QStringLiteral("7\tPedal%20Box\tButton%20%232"));
    // The codes 5 and 7 in the text are not taken over; the manager allots its own. Adding the
    // first element again finds the equal mapping and returns -11, which leaves -13 as the next
    // free code.
    EXPECT_EQ(manager.addElement(first), -11);
    EXPECT_EQ(manager.addElement(second), -12);
    EXPECT_EQ(manager.addElement(first), -11);
    EXPECT_EQ(manager.getUniqueKeyCode(), -13);
    EXPECT_EQ(manager.keycodeToLabel(-12), QStringLiteral("Button #2 on Pedal Box"));
    // Only the listed key codes are saved, so an empty list saves no mapping.
    EXPECT_EQ(manager.saveAsDict({}).getDictArray(QStringLiteral("elements")).size(), 0);
    mPedalBox->send(Ev::Key, QStringLiteral("BTN_1"), 1);
    EXPECT_TRUE(manager.isPressed(-12));
}

} // namespace
