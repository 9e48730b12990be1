#pragma once

#include "shortcutui/DeviceChoice.h"

#include "system/ProcessHook.h"

#include <functional>
#include <memory>
#include <vector>

class FrontTranscriptWindow;
class GameCombo;
class ShortcutManager;

// What the shortcut windows take from the running application: its one shortcut set, the input
// devices (the combination held at this moment and the active devices by name), the frontmost
// transcript window and the alert sound. Start-up installs the real ones; tests install their own.
class ShortcutUiServices
{
public:
    using ManagerSource = std::function<ShortcutManager*()>;
    // The first active device with an element away from rest, as a combination naming that
    // device; null when nothing is held.
    using DeviceSensor = std::function<std::shared_ptr<GameCombo>()>;
    using ActiveDevices = std::function<std::vector<DeviceChoice>()>;
    using TranscriptSource = std::function<FrontTranscriptWindow*()>;
    using Beeper = std::function<void()>;
    // The modal "Manage USB Devices" window.
    using DeviceManagerWindow = std::function<void()>;

    static ShortcutManager* manager();
    static std::shared_ptr<GameCombo> currentDeviceCombo();
    static std::vector<DeviceChoice> activeDevices();
    static FrontTranscriptWindow* frontTranscriptWindow();
    static void beep();
    static void manageDevices();

    static inline ProcessHook<ManagerSource> managerSource;
    static inline ProcessHook<DeviceSensor> deviceSensor;
    static inline ProcessHook<ActiveDevices> deviceList;
    static inline ProcessHook<TranscriptSource> transcriptSource;
    static inline ProcessHook<Beeper> beeper;
    static inline ProcessHook<DeviceManagerWindow> deviceWindow;
};
