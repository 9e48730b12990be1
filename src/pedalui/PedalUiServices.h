#pragma once

#include "system/ProcessHook.h"

#include <functional>

class InputDeviceManager;

// What the pedal and device windows take from the running application beyond the shortcut
// windows' services: its one input device manager. Start-up installs it (PedalWindows::install);
// tests install their own.
class PedalUiServices
{
public:
    using DeviceManagerSource = std::function<InputDeviceManager*()>;

    // Null when none is installed: the windows then list no device.
    static InputDeviceManager* deviceManager();

    static inline ProcessHook<DeviceManagerSource> deviceManagerSource;
};
