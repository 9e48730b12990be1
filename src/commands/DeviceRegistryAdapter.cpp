/*
 * Converts between the device manager's types and those that triggers use. A lookup wraps the
 * manager's record in a DeviceRecordView, and a captured combination is copied into a new
 * GameCombo. recordOf() goes the other way and takes the shared record out of its wrapper.
 */
#include "commands/DeviceRegistryAdapter.h"

#include "commands/DeviceRecordView.h"
#include "commands/GameCombo.h"
#include "devices/DeviceCombination.h"
#include "devices/InputDeviceManager.h"

DeviceRegistryAdapter::DeviceRegistryAdapter(InputDeviceManager& devices) : mDevices(devices) {}

std::shared_ptr<GameDeviceRecord> DeviceRegistryAdapter::getDeviceRecord(const QString& rawName) const
{
    auto record = mDevices.getDeviceRecord(rawName);
    if (!record)
        return nullptr;
    // Each lookup makes a new wrapper, so wrapper pointers cannot be compared to tell devices
    // apart.
    return std::make_shared<DeviceRecordView>(std::move(record));
}

std::shared_ptr<GameCombo> DeviceRegistryAdapter::currentDeviceCombo(InputDeviceRecord* record) const
{
    const auto combination = mDevices.currentDeviceCombo(record);
    return combination ? toGameCombo(*combination) : nullptr;
}

std::shared_ptr<GameCombo> DeviceRegistryAdapter::currentGameCombo() const
{
    const auto combination = mDevices.currentGameCombo();
    return combination ? toGameCombo(*combination) : nullptr;
}

std::shared_ptr<GameCombo> DeviceRegistryAdapter::toGameCombo(const DeviceCombination& combination)
{
    // ignoreModifiers keeps its default of false, so the modifier keys copied below must match
    // exactly when the trigger is polled.
    auto combo = std::make_shared<GameCombo>();
    combo->deviceName = combination.deviceName;
    combo->shiftKey = combination.shiftKey;
    combo->optionKey = combination.optionKey;
    combo->controlKey = combination.controlKey;
    combo->commandKey = combination.commandKey;
    for (const DeviceCombination::Element& element : combination.elements)
        combo->elements.push_back(GameElementTrigger{element.elementName, element.value});
    return combo;
}

std::shared_ptr<InputDeviceRecord> DeviceRegistryAdapter::recordOf(const GameDeviceRecord* record)
{
    // The cast gives null for a null pointer as well as for another kind of record.
    const auto* view = dynamic_cast<const DeviceRecordView*>(record);
    return view != nullptr ? view->record() : nullptr;
}
