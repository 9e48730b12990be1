/*
 * Forwards what the shortcut windows ask for to the function held in the matching hook. Calling an
 * empty std::function would throw, so an empty one gives a neutral answer instead: null, an empty
 * list or no action. Only the alert sound has a real substitute, the application's own beep.
 */
#include "shortcutui/ShortcutUiServices.h"

#include "commands/GameCombo.h"

#include <QApplication>

ShortcutManager* ShortcutUiServices::manager()
{
    const ManagerSource source = managerSource.get();
    return source ? source() : nullptr;
}

std::shared_ptr<GameCombo> ShortcutUiServices::currentDeviceCombo()
{
    const DeviceSensor sensor = deviceSensor.get();
    return sensor ? sensor() : nullptr;
}

std::vector<DeviceChoice> ShortcutUiServices::activeDevices()
{
    const ActiveDevices list = deviceList.get();
    return list ? list() : std::vector<DeviceChoice>{};
}

FrontTranscriptWindow* ShortcutUiServices::frontTranscriptWindow()
{
    const TranscriptSource source = transcriptSource.get();
    return source ? source() : nullptr;
}

void ShortcutUiServices::beep()
{
    const Beeper custom = beeper.get();
    if (custom)
        custom();
    else
        QApplication::beep();
}

void ShortcutUiServices::manageDevices()
{
    const DeviceManagerWindow window = deviceWindow.get();
    if (window)
        window();
}
