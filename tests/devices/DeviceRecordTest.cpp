/*
 * Checks how a device record picks the usable elements of a device, learns their resting values
 * and turns itself into a stored entry. A fake device with freely chosen element names and
 * settable values stands behind the records: a test changes a value with set() and then asks the
 * record what it makes of it. The record holds the shared device rather than a snapshot of it, so
 * such a change counts at the next read. The last test covers the foot pedal whose single number
 * is split into three buttons.
 */
#include "devices/InputDeviceRecord.h"
#include "devices/VECInfinity3Device.h"
#include "system/GameInputDevice.h"
#include "system/GameInputElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A device whose elements carry any names: the element rules of the records are about names that
// the event nodes' table does not all give.
class NamedDevice : public GameInputDevice
{
public:
    class Element : public GameInputElement
    {
    public:
        Element(NamedDevice* device, QString name) : mDevice(device), mName(std::move(name)) {}
        QString name() const override { return mName; }
        qint64 value() const override { return mValue; }
        GameInputDevice* device() const override { return mDevice; }
        qint64 mValue = 0;

    private:
        // A plain back pointer is enough, since the device owns its elements and so outlives them.
        NamedDevice* mDevice;
        QString mName;
    };

    NamedDevice(QString name, const QStringList& elements) : mName(std::move(name))
    {
        for (const QString& element : elements)
            mElements.push_back(std::make_unique<Element>(this, element));
    }
    QString name() const override { return mName; }
    qsizetype elementCount() const override { return static_cast<qsizetype>(mElements.size()); }
    GameInputElement* element(qsizetype index) const override
    {
        // The range is checked before the cast, because a negative index would become a huge
        // unsigned one.
        return index >= 0 && index < elementCount() ? mElements[static_cast<size_t>(index)].get() : nullptr;
    }
    bool present() const override { return true; }
    // The index must be a position in the list of names given to the constructor.
    void set(qsizetype index, qint64 value) { mElements[static_cast<size_t>(index)]->mValue = value; }

private:
    QString mName;
    std::vector<std::unique_ptr<Element>> mElements;
};

// Writes each element as name@index. The index is the element's place on the device, not in the
// record, so the text shows both which elements were kept and whether they still point at the
// right source.
QStringList recordNames(const InputDeviceRecord& record)
{
    QStringList names;
    for (const auto& element : record.elements)
        names << element.rawName + QLatin1Char('@') + QString::number(element.index);
    return names;
}

const QStringList kMixed = {QStringLiteral("X Axis"),   QStringLiteral("Z Rotation"),
                            QStringLiteral("rotation"), QStringLiteral("Page Up"),
                            QStringLiteral("Button 1"), QStringLiteral("Slider")};

TEST(DeviceRecordTest, UsableElements)
{
    // The axis, the two rotations and the page key are dropped under both names, yet "Button 1"
    // keeps index 4, its place in kMixed. "Slider" depends on the device: it is kept for the pedal
    // box and dropped for the joystick.
    const std::pair<const char*, QStringList> cases[] = {
        {"Pedal Box", {QStringLiteral("Button 1@4"), QStringLiteral("Slider@5")}},
        {"Galy USB Joystick", {QStringLiteral("Button 1@4")}},
    };
    for (const auto& [name, expected] : cases) {
        const auto record =
            InputDeviceRecord::fromDevice(std::make_shared<NamedDevice>(QString::fromLatin1(name), kMixed));
        EXPECT_EQ(recordNames(*record), expected) << name;
        EXPECT_TRUE(record->connected());
        // The lookup ignores case and returns a pointer into the record's own list, hence the
        // comparison of addresses.
        EXPECT_EQ(record->getElementRecord(QStringLiteral("button 1")), &record->elements.front());
        EXPECT_EQ(record->getElementRecord(QStringLiteral("Button 2")), nullptr);
    }
}

TEST(DeviceRecordTest, FirstReadingIsTheRestingValue)
{
    auto device =
        std::make_shared<NamedDevice>(QStringLiteral("Pedal Box"), QStringList{QStringLiteral("Button 1")});
    InputDeviceRecord record(device);
    const GameElementRecord& button = record.elements.front();
    // The value is set before the first question, so 1 becomes the resting value although the
    // device started at 0. From then on 1 counts as untouched and 0 as triggered.
    device->set(0, 1);
    EXPECT_FALSE(record.isElementTriggered(button));
    EXPECT_FALSE(record.isElementTriggered(button, 1));
    EXPECT_TRUE(record.isElementTriggered(button, 0));
    device->set(0, 0);
    // kReadNow makes the record fetch the value from the device, which is now 0 and differs from
    // the resting 1.
    EXPECT_TRUE(record.isElementTriggered(button, InputDeviceRecord::kReadNow));

    // A copy starts without resting values and builds its elements from the shared device.
    InputDeviceRecord copy(record);
    // The device still reads 0. Had the copy taken over the resting value 1, this would be a
    // trigger; instead 0 becomes the copy's own resting value.
    EXPECT_FALSE(copy.isElementTriggered(copy.elements.front()));
    EXPECT_EQ(recordNames(copy), recordNames(record));
}

TEST(DeviceRecordTest, RecordOfANameOnly)
{
    InputDeviceRecord record(QStringLiteral("Pedal Box"));
    EXPECT_FALSE(record.connected());
    EXPECT_TRUE(record.elements.empty());
    EXPECT_EQ(record.displayName, QStringLiteral("Pedal Box"));
    EXPECT_FALSE(record.active || record.preferred || record.officiallySupported);
}

TEST(DeviceRecordTest, KnownDeviceEntry)
{
    InputDeviceRecord record(QStringLiteral("Pedal Box"));
    record.displayName = QStringLiteral("My Pedal");
    record.active = true;
    // These two flags are set so that the count of three keys below proves they are left out of
    // the entry.
    record.preferred = true;
    record.officiallySupported = true;
    const TypedDictionary dict = record.toDict();
    EXPECT_EQ(dict.keys().size(), 3);
    EXPECT_EQ(dict.getString(QStringLiteral("name"), QString()), QStringLiteral("Pedal Box"));
    EXPECT_EQ(dict.getString(QStringLiteral("displayName"), QString()), QStringLiteral("My Pedal"));
    EXPECT_TRUE(dict.getBoolean(QStringLiteral("active"), false));
}

TEST(DeviceRecordTest, ThreePedalFootPedal)
{
    auto device =
        std::make_shared<NamedDevice>(QStringLiteral("VEC USB Footpedal"),
                                      QStringList{QStringLiteral("Button #75"), QStringLiteral("Button 2")});
    const auto record = InputDeviceRecord::fromDevice(device);
    ASSERT_NE(dynamic_cast<VECInfinity3Device*>(record.get()), nullptr);
    EXPECT_EQ(recordNames(*record),
              QStringList({QStringLiteral("Left Button@0"), QStringLiteral("Middle Button@1"),
                           QStringLiteral("Right Button@2")}));
    // The first device element carries the pedals as bits: 5 is binary 101, so left (bit 0) and
    // right (bit 2) are down and middle (bit 1) is up.
    device->set(0, 5);
    QList<qint64> values;
    for (const auto& element : record->elements)
        values << record->elementValue(element);
    EXPECT_EQ(values, QList<qint64>({1, 0, 1}));
    // A name that is none of the three buttons reads 0, even at index 0 where the device holds 5.
    EXPECT_EQ(record->elementValue(GameElementRecord(QStringLiteral("Pedal"), QStringLiteral("Pedal"), 0)),
              0);

    // A clone is a plain record with the device's own elements.
    const auto clone = record->clone();
    EXPECT_EQ(dynamic_cast<VECInfinity3Device*>(clone.get()), nullptr);
    EXPECT_EQ(recordNames(*clone),
              QStringList({QStringLiteral("Button #75@0"), QStringLiteral("Button 2@1")}));

    // The special record needs both the device name and an element "Button #75". Each case lacks
    // one of the two and must give a plain record.
    const std::pair<const char*, QStringList> plain[] = {
        {"VEC USB Footpedal", {QStringLiteral("Button 1")}},
        {"VEC USB Footpedal", {}},
        {"Pedal Box", {QStringLiteral("Button #75")}},
    };
    for (const auto& [name, elements] : plain)
        EXPECT_EQ(dynamic_cast<VECInfinity3Device*>(
                      InputDeviceRecord::fromDevice(
                          std::make_shared<NamedDevice>(QString::fromLatin1(name), elements))
                          .get()),
                  nullptr);
}

} // namespace
