/*
 * Tests how kernel input events become the named elements and values that shortcuts are matched
 * against. Most tests write event records into a recorded device, open its node with the real
 * reader and compare the element values after each write. Others go through a game input manager
 * to check which devices are opened, how a rescan updates the list, and how names are taken from a
 * made-up sysfs tree. The clock matters for rings, whose movement lasts for one poll, so those
 * tests set the time themselves.
 */
#include "platform/EvdevInputDevice.h"
#include "RecordedGameInputManager.h"
#include "RecordedInputDevice.h"
#include "platform/EvdevGameInputManager.h"
#include "system/GameInputElement.h"
#include "system/TickClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Ev = RecordedInputDevice;

std::shared_ptr<EvdevInputDevice> openRecorded(const RecordedInputDevice& recorded)
{
    return EvdevInputDevice::open(recorded.node());
}

// Lists the names by index, so comparing the list checks the order of the elements as well as
// their names.
QStringList elementNames(const GameInputDevice& device)
{
    QStringList names;
    for (qsizetype i = 0; i < device.elementCount(); ++i)
        names << device.element(i)->name();
    return names;
}

// The element names are stored in shortcut files: they must not change.
TEST(EvdevInputDeviceTest, ElementNamesOfEventCodes)
{
    struct Case
    {
        Ev::EventType type;
        const char* code;
        const char* name;
    };
    // Button numbers count from the start of a code block: BTN_0, BTN_TRIGGER and BTN_SOUTH each
    // begin one and give "Button #1", so BTN_9 gives 10. BTN_TRIGGER_HAPPY1 carries on at 17.
    // KEY_F13 and REL_MISC keep their code names. ABS_X and REL_X share a name, so the name alone
    // does not tell the event type.
    const Case cases[] = {
        {Ev::Key, "BTN_0", "Button #1"},
        {Ev::Key, "BTN_9", "Button #10"},
        {Ev::Key, "BTN_TRIGGER", "Button #1"},
        {Ev::Key, "BTN_SOUTH", "Button #1"},
        {Ev::Key, "BTN_TRIGGER_HAPPY1", "Button #17"},
        {Ev::Key, "KEY_F13", "KEY_F13"},
        {Ev::Absolute, "ABS_X", "X Axis"},
        {Ev::Absolute, "ABS_RZ", "Z Rotation"},
        {Ev::Absolute, "ABS_THROTTLE", "Slider"},
        {Ev::Absolute, "ABS_HAT0Y", "Hatswitch Y"},
        {Ev::Relative, "REL_DIAL", "Dial"},
        {Ev::Relative, "REL_WHEEL", "Wheel"},
        {Ev::Relative, "REL_X", "X Axis"},
        {Ev::Relative, "REL_MISC", "REL_MISC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvdevInputDevice::elementName(c.type, Ev::code(c.type, QString::fromLatin1(c.code))),
                  QString::fromLatin1(c.name))
            << c.code;
}

TEST(EvdevInputDeviceTest, ElementsAreKeysThenAxesThenRingsInCodeOrder)
{
    // The buttons and rings are given in reverse to show that the order comes from the codes.
    // BTN_1 is missing, yet BTN_2 is still "Button #3": a number depends on the code, not on the
    // position in the list.
    RecordedInputDevice recorded(
        QStringLiteral("Jog Box"), {QStringLiteral("BTN_2"), QStringLiteral("BTN_0")},
        {QStringLiteral("REL_WHEEL"), QStringLiteral("REL_DIAL")}, {QStringLiteral("ABS_THROTTLE")});
    const auto device = openRecorded(recorded);
    ASSERT_TRUE(device->isOpen());
    EXPECT_EQ(elementNames(*device),
              QStringList({QStringLiteral("Button #1"), QStringLiteral("Button #3"), QStringLiteral("Slider"),
                           QStringLiteral("Dial"), QStringLiteral("Wheel")}));
    // Five elements have the indices 0 to 4; one past either end gives null.
    EXPECT_EQ(device->element(5), nullptr);
    EXPECT_EQ(device->element(-1), nullptr);
}

TEST(EvdevInputDeviceTest, RawRecordsThroughThePipeDriveTheValues)
{
    RecordedInputDevice recorded(QStringLiteral("Pedal Box"),
                                 {QStringLiteral("BTN_0"), QStringLiteral("BTN_1")},
                                 {QStringLiteral("REL_DIAL")});
    const auto device = openRecorded(recorded);
    const int btn0 = Ev::code(Ev::Key, QStringLiteral("BTN_0"));
    const int btn1 = Ev::code(Ev::Key, QStringLiteral("BTN_1"));
    const int dial = Ev::code(Ev::Relative, QStringLiteral("REL_DIAL"));
    const int keyUnknown = Ev::code(Ev::Key, QStringLiteral("KEY_A"));
    TickClock::Ticks now{};
    // Time stands still unless a step moves it, so consecutive steps count as the same poll.
    TickClock::install([&now] { return now; });
    struct Step
    {
        QList<std::tuple<int, int, qint64>> events;
        qint64 button0;
        qint64 button1;
        qint64 ring;
        // Read by a later poll than the step before.
        bool laterPoll = false;
    };
    // The ring keeps -3 from step 2 to step 5 because no later poll has begun. In step 5 the press
    // after the drop is discarded, and button 1, held until then, reads 0 too. In step 6 the first
    // report ends the gap, so the press after it counts, while button 1 stays 0 until a new event
    // comes for it.
    const Step steps[] = {
        {{{Ev::Key, btn0, 1}, {Ev::Sync, 0, 0}}, 1, 0, 0},
        {{{Ev::Key, btn0, 2}, {Ev::Sync, 0, 0}}, 1, 0, 0}, // auto-repeat stays held
        {{{Ev::Key, btn1, 1}, {Ev::Relative, dial, -3}, {Ev::Sync, 0, 0}}, 1, 1, -3},
        {{{Ev::Key, keyUnknown, 1}, {Ev::Sync, 0, 0}}, 1, 1, -3}, // not announced: ignored
        {{{Ev::Key, btn0, 0}, {Ev::Sync, 0, 0}}, 0, 1, -3},
        // The kernel dropped events: buttons read as let go until the next report.
        {{{Ev::Sync, 3, 0}, {Ev::Key, btn0, 1}}, 0, 0, -3},
        // The ring stopped: the kernel sends no event for it, and the next poll reads it at rest.
        {{{Ev::Sync, 0, 0}, {Ev::Key, btn0, 1}, {Ev::Sync, 0, 0}}, 1, 0, 0, true},
    };
    int n = 0;
    for (const Step& step : steps) {
        // Moving the clock before the write makes the reads below a new poll, which is what lets
        // the ring fall from -3 to 0.
        if (step.laterPoll)
            now += std::chrono::milliseconds(50);
        recorded.sendRaw(RecordedInputDevice::records(step.events));
        // Nothing runs between the write and this read: asking for a value takes in the records
        // waiting in the pipe.
        EXPECT_EQ(device->element(0)->value(), step.button0) << "step " << n;
        EXPECT_EQ(device->element(1)->value(), step.button1) << "step " << n;
        EXPECT_EQ(device->element(2)->value(), step.ring) << "step " << n;
        ++n;
    }
}

// The kernel never passes on a relative event of value 0: a ring's element reads each movement for
// the one poll that first reads it, however late that poll comes, and rest after.
TEST(EvdevInputDeviceTest, RelativeRingsReadTheirMovementForOnePoll)
{
    TickClock::Ticks now{};
    TickClock::install([&now] { return now; });
    RecordedInputDevice recorded(QStringLiteral("Jog Box"), {QStringLiteral("BTN_0")},
                                 {QStringLiteral("REL_DIAL"), QStringLiteral("REL_WHEEL")});
    const auto device = openRecorded(recorded);
    ASSERT_EQ(elementNames(*device),
              QStringList({QStringLiteral("Button #1"), QStringLiteral("Dial"), QStringLiteral("Wheel")}));
    const int dial = Ev::code(Ev::Relative, QStringLiteral("REL_DIAL"));
    const int wheel = Ev::code(Ev::Relative, QStringLiteral("REL_WHEEL"));
    struct Poll
    {
        QList<std::tuple<int, int, qint64>> events;
        qint64 dial;
        qint64 wheel;
        // Milliseconds since the poll before.
        int after = 50;
    };
    // Two reports of -1 within one poll read as -1, not -2: movements are not summed. A held wheel
    // stays at 3 because its event is sent again for each poll, and drops to 0 in the first poll
    // without one. The dial and the wheel come to rest independently, as the wheel-only polls show
    // a dial of 0.
    const Poll polls[] = {
        {{}, 0, 0},
        {{{Ev::Relative, dial, 1}, {Ev::Sync, 0, 0}}, 1, 0}, // one jog tick
        {{}, 0, 0},
        {{{Ev::Relative, dial, 1}, {Ev::Sync, 0, 0}}, 1, 0}, // the next tick in the same direction
        {{{Ev::Relative, dial, -1}, {Ev::Sync, 0, 0}, {Ev::Relative, dial, -1}, {Ev::Sync, 0, 0}}, -1, 0},
        {{{Ev::Relative, wheel, 3}, {Ev::Sync, 0, 0}}, 0, 3}, // the shuttle turned and held
        {{{Ev::Relative, wheel, 3}, {Ev::Sync, 0, 0}}, 0, 3},
        {{{Ev::Relative, wheel, 3}, {Ev::Relative, dial, 2}, {Ev::Sync, 0, 0}}, 2, 3},
        {{}, 0, 0},                                                // let go: the kernel sends nothing
        {{{Ev::Relative, dial, 1}, {Ev::Sync, 0, 0}}, 1, 0, 5000}, // a late poll still reads it
        {{}, 0, 0, 5000},
    };
    int n = 0;
    for (const Poll& poll : polls) {
        // The records are written before the clock moves, so in the late case the movement is
        // already 5 seconds old when it is first read and must still count.
        recorded.sendRaw(RecordedInputDevice::records(poll.events));
        now += std::chrono::milliseconds(poll.after);
        // Every reader of one poll sees the same values.
        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(device->element(1)->value(), poll.dial) << "poll " << n << " read " << read;
            EXPECT_EQ(device->element(2)->value(), poll.wheel) << "poll " << n << " read " << read;
            // The three reads come at 0, 2 and 4 ms and must agree. The next poll's first read
            // follows 52 ms after the last one, far enough to be a new poll.
            now += std::chrono::milliseconds(2);
        }
        ++n;
    }
}

TEST(EvdevInputDeviceTest, RecordCutBetweenTwoReadsWaitsForItsRest)
{
    RecordedInputDevice recorded(QStringLiteral("Pedal Box"), {QStringLiteral("BTN_0")});
    const auto device = openRecorded(recorded);
    const QByteArray press = RecordedInputDevice::records(
        {{Ev::Key, Ev::code(Ev::Key, QStringLiteral("BTN_0")), 1}, {Ev::Sync, 0, 0}});
    // Five bytes end inside the first record. The reader must keep them: if it dropped them, the
    // rest would be taken as the start of a record and everything after would be misaligned.
    recorded.sendRaw(press.left(5));
    EXPECT_EQ(device->element(0)->value(), 0);
    recorded.sendRaw(press.mid(5));
    // The value appears once the remaining bytes complete both the key record and its report.
    EXPECT_EQ(device->element(0)->value(), 1);
}

TEST(EvdevInputDeviceTest, UnpluggedDeviceIsGoneAndReadsZero)
{
    RecordedInputDevice recorded(QStringLiteral("Pedal Box"), {QStringLiteral("BTN_0")});
    const auto device = openRecorded(recorded);
    recorded.send(Ev::Key, QStringLiteral("BTN_0"), 1);
    EXPECT_EQ(device->element(0)->value(), 1);
    EXPECT_TRUE(device->present());
    recorded.unplug();
    // The pedal was still down when unplugged and no release event came, so the value has to fall
    // to 0 by itself; otherwise the shortcut would stay held.
    EXPECT_EQ(device->element(0)->value(), 0);
    EXPECT_FALSE(device->present());
}

TEST(EvdevInputDeviceTest, NotReadingWhileInactiveDropsEvents)
{
    RecordedInputDevice recorded(QStringLiteral("Pedal Box"), {QStringLiteral("BTN_0")});
    const auto device = openRecorded(recorded);
    recorded.send(Ev::Key, QStringLiteral("BTN_0"), 1);
    EXPECT_EQ(device->element(0)->value(), 1);
    device->setReading(false);
    // A held button reads as let go as soon as reading stops, without waiting for a release event.
    EXPECT_EQ(device->element(0)->value(), 0);
    recorded.send(Ev::Key, QStringLiteral("BTN_0"), 0);
    device->setReading(true);
    EXPECT_EQ(device->element(0)->value(), 0);
    device->setReading(false);
    recorded.send(Ev::Key, QStringLiteral("BTN_0"), 1);
    EXPECT_EQ(device->element(0)->value(), 0);
    device->setReading(true);
    // The press sent while reading was off is gone for good: the button reads 0 although its last
    // event was a press. It takes the new press below to bring it back to 1.
    EXPECT_EQ(device->element(0)->value(), 0);
    recorded.send(Ev::Key, QStringLiteral("BTN_0"), 1);
    EXPECT_EQ(device->element(0)->value(), 1);
}

TEST(EvdevInputDeviceTest, ThreePedalFootPedalReportsItsPedalsAsBits)
{
    RecordedInputDevice recorded(QStringLiteral("VEC USB Footpedal"),
                                 {QStringLiteral("BTN_2"), QStringLiteral("BTN_0"), QStringLiteral("BTN_1")});
    const auto device = openRecorded(recorded);
    // Three buttons become a single element on this device, unlike on "Pedal Box", where each
    // button has its own.
    ASSERT_EQ(device->elementCount(), 1);
    EXPECT_EQ(device->element(0)->name(), QStringLiteral("Button #75"));
    // The report is held back here and sent with BTN_2, so both pedals go down in one report.
    recorded.send(Ev::Key, QStringLiteral("BTN_0"), 1, false);
    recorded.send(Ev::Key, QStringLiteral("BTN_2"), 1);
    // Each pedal is a bit numbered like its button: BTN_0 gives 1 and BTN_2 gives 4, together 5.
    // Letting go of BTN_0 leaves 4. The order in which the buttons were announced plays no part.
    EXPECT_EQ(device->element(0)->value(), 5);
    recorded.send(Ev::Key, QStringLiteral("BTN_0"), 0);
    EXPECT_EQ(device->element(0)->value(), 4);
}

TEST(EvdevInputDeviceTest, KeyboardsPointersAndRefusedNamesAreListedButNeverOpened)
{
    // The name suggests a pedal, but the letter keys mark it as a keyboard, and the keys decide.
    auto keyboard = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Pedal Pro"),
        QStringList{QStringLiteral("KEY_Q"), QStringLiteral("KEY_W"), QStringLiteral("KEY_E"),
                    QStringLiteral("KEY_A"), QStringLiteral("KEY_S")});
    auto mouse = std::make_shared<RecordedInputDevice>(
        QStringLiteral("Optical"), QStringList{QStringLiteral("BTN_LEFT")},
        QStringList{QStringLiteral("REL_X"), QStringLiteral("REL_Y")});
    auto refused = std::make_shared<RecordedInputDevice>(QStringLiteral("Headset"),
                                                         QStringList{QStringLiteral("BTN_0")});
    auto pedal = std::make_shared<RecordedInputDevice>(QStringLiteral("Pedal Box"),
                                                       QStringList{QStringLiteral("BTN_0")});
    // The filter refuses by name, so the headset stays closed although its single button would
    // pass for a pedal.
    RecordedGameInputManager manager([](const QString& name) { return name != QStringLiteral("Headset"); });
    for (const auto& device : {keyboard, mouse, refused, pedal})
        manager.plugIn(device);
    keyboard->send(Ev::Key, QStringLiteral("KEY_A"), 1);

    // Devices that are not opened keep their place in the list, in the order they were plugged in.
    // They have a name but no elements, so there is nothing to read from them.
    ASSERT_EQ(manager.deviceCount(), 4);
    EXPECT_EQ(keyboard->openCount(), 0);
    EXPECT_EQ(mouse->openCount(), 0);
    EXPECT_EQ(refused->openCount(), 0);
    EXPECT_EQ(pedal->openCount(), 1);
    EXPECT_EQ(manager.device(0)->name(), QStringLiteral("Pedal Pro"));
    EXPECT_EQ(manager.device(0)->elementCount(), 0);
    EXPECT_EQ(manager.device(2)->elementCount(), 0);
    EXPECT_EQ(manager.device(3)->elementCount(), 1);
}

TEST(EvdevInputDeviceTest, RescanForgetsUnpluggedDevicesAndTakesUpNewOnes)
{
    auto first = std::make_shared<RecordedInputDevice>(QStringLiteral("Pedal Box"),
                                                       QStringList{QStringLiteral("BTN_0")});
    RecordedGameInputManager manager([](const QString&) { return true; });
    manager.plugIn(first);
    ASSERT_EQ(manager.deviceCount(), 1);
    // Holding on to the old device allows it to be checked after the unplug: it must read 0 and
    // report itself absent before the rescan drops it from the list.
    const auto old = manager.device(0);
    first->unplug();
    EXPECT_EQ(old->element(0)->value(), 0);
    EXPECT_FALSE(old->present());
    manager.rescan();
    EXPECT_EQ(manager.deviceCount(), 0);
    auto again = std::make_shared<RecordedInputDevice>(QStringLiteral("Pedal Box"),
                                                       QStringList{QStringLiteral("BTN_0")});
    manager.plugIn(again);
    manager.rescan();
    // The same name comes back on a new device. Plugging in and rescanning must leave one entry,
    // not two, and that entry must read the new device's events.
    ASSERT_EQ(manager.deviceCount(), 1);
    again->send(Ev::Key, QStringLiteral("BTN_0"), 1);
    EXPECT_EQ(manager.device(0)->element(0)->value(), 1);
}

// Makes missing folders first, as opening a file for writing does not. A failed ASSERT_TRUE
// returns from this helper only, so the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// The scan of the event nodes names each device from sysfs before it opens anything: the USB
// product string where there is one, in node order, and it leaves a keyboard's node closed.
TEST(EvdevInputDeviceTest, EventNodesAreNamedFromSysfsInNodeOrder)
{
    QTemporaryDir root;
    const QString input = root.filePath(QStringLiteral("input"));
    const QString sys = root.filePath(QStringLiteral("sys"));
    const QString usb = sys + QStringLiteral("/devices/usb1/1-1");
    const QString pedalDevice = usb + QStringLiteral("/1-1:1.0/input/input5");
    // The product string sits three folders above the input device, and its text without the line
    // end is the expected name. The input device's own name, which repeats the maker, must lose to
    // it.
    writeFile(usb + QStringLiteral("/product"), "VEC USB Footpedal\n");
    writeFile(usb + QStringLiteral("/idVendor"), "05f3\n");
    writeFile(pedalDevice + QStringLiteral("/name"), "VEC  VEC USB Footpedal\n");
    // BTN_0 to BTN_2: bits 0 to 2 of the fifth 64-bit word.
    writeFile(pedalDevice + QStringLiteral("/capabilities/key"), "7 0 0 0 0\n");
    // This device has no USB folder above it, so its own name is used. That name sounds like a
    // pedal, but the key bits 1 to 63 are set, which makes it a keyboard.
    const QString keyboardDevice = sys + QStringLiteral("/devices/platform/i8042/input/input1");
    writeFile(keyboardDevice + QStringLiteral("/name"), "Foot Switch\n");
    writeFile(keyboardDevice + QStringLiteral("/capabilities/key"), "fffffffffffffffe\n");
    // With event2 and event10 a plain text sort would put 10 first; node order is by number, so
    // the pedal must come first.
    QDir().mkpath(sys + QStringLiteral("/class/event2"));
    QDir().mkpath(sys + QStringLiteral("/class/event10"));
    ASSERT_TRUE(QFile::link(pedalDevice, sys + QStringLiteral("/class/event2/device")));
    ASSERT_TRUE(QFile::link(keyboardDevice, sys + QStringLiteral("/class/event10/device")));
    // The nodes are empty ordinary files, so names and elements have to come from the sysfs
    // records. The mouse0 file must not be listed, as its name is not that of an event node.
    writeFile(input + QStringLiteral("/event10"), QByteArray());
    writeFile(input + QStringLiteral("/event2"), QByteArray());
    writeFile(input + QStringLiteral("/mouse0"), QByteArray());

    QStringList asked;
    EvdevGameInputManager manager(
        [&asked](const QString& name) {
            asked << name;
            return true;
        },
        input, sys + QStringLiteral("/class"));
    ASSERT_EQ(manager.deviceCount(), 2);
    EXPECT_EQ(manager.device(0)->name(), QStringLiteral("VEC USB Footpedal"));
    EXPECT_EQ(manager.device(0)->elementCount(), 1);
    EXPECT_EQ(manager.device(1)->name(), QStringLiteral("Foot Switch"));
    EXPECT_EQ(manager.device(1)->elementCount(), 0);
    // The filter was asked about the pedal alone: the keyboard was ruled out by its keys before
    // its name was put to the filter.
    EXPECT_EQ(asked, QStringList({QStringLiteral("VEC USB Footpedal")}));
}

} // namespace
