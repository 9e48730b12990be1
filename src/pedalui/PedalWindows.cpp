/*
 * Connects the device manager and the shortcut set to each other and to the windows, which reach
 * both through installed callbacks. The callbacks run when a window asks, so each answer reflects
 * the state at that moment.
 */
#include "pedalui/PedalWindows.h"

#include "pedalui/FootPedalDialog.h"
#include "pedalui/ManageDevicesDialog.h"
#include "pedalui/PedalUiServices.h"

#include "commands/DevicePoller.h"
#include "commands/DeviceRegistryAdapter.h"
#include "commands/GameCombo.h"
#include "commands/ShortcutManager.h"
#include "devices/InputDeviceManager.h"
#include "shortcutui/ShortcutUiServices.h"

void PedalWindows::registerWindows()
{
    FootPedalDialog::registerWindow();
    ShortcutUiServices::deviceWindow.install([] { ManageDevicesDialog::manageDevices(); });
}

std::unique_ptr<DevicePoller> PedalWindows::install(InputDeviceManager& devices, ShortcutManager& shortcuts)
{
    registerWindows();
    // One adapter is shared by the global registry, the shortcut set and the sensor callback
    // below, so all of them consult the same device state.
    auto registry = std::make_shared<DeviceRegistryAdapter>(devices);
    InputDeviceRegistry::install(registry);
    shortcuts.setDeviceManager(registry);
    // Captured by reference: both managers must outlive the last call of these hooks.
    PedalUiServices::deviceManagerSource.install([&devices] { return &devices; });
    ShortcutUiServices::managerSource.install([&shortcuts] { return &shortcuts; });
    ShortcutUiServices::deviceSensor.install([registry] { return registry->currentGameCombo(); });
    // Built afresh on each call as plain copies, so a window holds no device record.
    ShortcutUiServices::deviceList.install([&devices] {
        std::vector<DeviceChoice> choices;
        for (const auto& record : devices.activeDeviceRecords()) {
            DeviceChoice choice{record->rawName, record->displayName, {}};
            for (const GameElementRecord& element : record->elements)
                choice.elements.push_back({element.rawName, element.displayName});
            choices.push_back(std::move(choice));
        }
        return choices;
    });
    return std::make_unique<DevicePoller>(devices, shortcuts);
}
