/*
 * Splits the one reading of a pedal unit's first element into three on/off elements. isInfinity3()
 * recognises the unit before a record is built, setupElements() lists three fixed elements without
 * asking the device, and elementValue() picks the bit that belongs to the element's name.
 */
#include "devices/VECInfinity3Device.h"

#include "system/GameInputDevice.h"
#include "system/GameInputElement.h"

VECInfinity3Device::VECInfinity3Device(std::shared_ptr<GameInputDevice> live)
    : InputDeviceRecord(std::move(live))
{
    // The base constructor could only make the base kind's elements.
    setup();
}

bool VECInfinity3Device::isInfinity3(const GameInputDevice* device)
{
    if (device == nullptr ||
        device->name().compare(QStringLiteral("VEC USB Footpedal"), Qt::CaseInsensitive) != 0)
        return false;
    if (device->elementCount() <= 0 || device->element(0) == nullptr)
        return false;
    return device->element(0)->name().compare(QStringLiteral("Button #75"), Qt::CaseInsensitive) == 0;
}

void VECInfinity3Device::setupElements()
{
    elements.clear();
    // The three pedals share device element 0, so the indexes 0 to 2 only number them;
    // elementValue() goes by the name instead.
    elements.emplace_back(QStringLiteral("Left Button"), QStringLiteral("Left Button"), 0);
    elements.emplace_back(QStringLiteral("Middle Button"), QStringLiteral("Middle Button"), 1);
    elements.emplace_back(QStringLiteral("Right Button"), QStringLiteral("Right Button"), 2);
}

qint64 VECInfinity3Device::elementValue(const GameElementRecord& element) const
{
    qint64 bit = 0;
    if (element.rawName.compare(QStringLiteral("Left Button"), Qt::CaseInsensitive) == 0)
        bit = 1;
    else if (element.rawName.compare(QStringLiteral("Middle Button"), Qt::CaseInsensitive) == 0)
        bit = 2;
    else if (element.rawName.compare(QStringLiteral("Right Button"), Qt::CaseInsensitive) == 0)
        bit = 4;
    if (bit == 0 || !connected())
        return 0;
    const GameInputElement* pedals = device->element(0);
    if (pedals == nullptr)
        return 0;
    // Reduced to 0 or 1: a reading of 5 gives 1 for left, 0 for middle and 1 for right, where 5 &
    // 4 is 4.
    return (pedals->value() & bit) != 0 ? 1 : 0;
}
