#pragma once

#include "commands/InputDeviceRegistry.h"

#include <memory>

class GameCombo;
class InputDeviceManager;
class InputDeviceRecord;
struct DeviceCombination;

// The application's input device manager behind the registry that device triggers and the
// shortcut set consult, and the captured combinations of its devices as device triggers.
class DeviceRegistryAdapter : public InputDeviceRegistry
{
public:
    // The manager is borrowed; it outlives the adapter.
    explicit DeviceRegistryAdapter(InputDeviceManager& devices);

    std::shared_ptr<GameDeviceRecord> getDeviceRecord(const QString& rawName) const override;
    InputDeviceManager& devices() const { return mDevices; }

    // The elements held now on that device as a trigger, or null (nothing held, a blocked or a
    // missing device).
    std::shared_ptr<GameCombo> currentDeviceCombo(InputDeviceRecord* record) const;
    // The first combination held on an active device, or null.
    std::shared_ptr<GameCombo> currentGameCombo() const;

    // The capture as a trigger: its device, its elements with the values read, and the modifier
    // keys that were down.
    static std::shared_ptr<GameCombo> toGameCombo(const DeviceCombination& combination);
    // The registry's record behind a record handed out by an adapter; null for any other.
    static std::shared_ptr<InputDeviceRecord> recordOf(const GameDeviceRecord* record);

private:
    InputDeviceManager& mDevices;
};
