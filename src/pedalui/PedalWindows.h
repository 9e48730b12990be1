#pragma once

#include <memory>

class DevicePoller;
class InputDeviceManager;
class ShortcutManager;

// The start-up of the foot pedal and device windows, and of what makes the input devices drive the
// shortcut set.
class PedalWindows
{
public:
    // The foot-pedal assistant behind DialogUtilities::dlgSetupFootPedal and the "Manage USB
    // Devices" window behind the trigger-capture dialog's button.
    static void registerWindows();

    // The whole wiring, once at start-up after the device manager and the shortcut set exist:
    // registers the windows; puts the device manager behind the registry that device triggers
    // and the shortcut set consult; gives the shortcut windows the shortcut set, the devices (the
    // held combination, the active devices) and the device window; and returns the poller that
    // fires the shortcut set's device triggers every 50 milliseconds while the application is
    // active. The caller keeps the poller as long as both managers live; both are borrowed.
    static std::unique_ptr<DevicePoller> install(InputDeviceManager& devices, ShortcutManager& shortcuts);
};
