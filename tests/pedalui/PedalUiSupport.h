#pragma once

#include "TestSupport.h"

#include "RecordedInputDevice.h"
#include "ScriptedDialogResponder.h"
#include "commands/DevicePoller.h"
#include "commands/ShortcutManager.h"
#include "devices/InputDeviceManager.h"
#include "settings/AppPreferences.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace verbexa::test {

// The application as the pedal windows see it: a three-pedal foot pedal, a jog and shuttle
// controller and a keyboard plugged in as recorded event devices; the device manager over them
// with "settings.json" in the test's settings folder; the factory shortcut set in
// "shortcuts.json"; scripted dialogs; a tick clock that moves only when told; and everything wired
// as start-up wires it.
class PedalUiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the device manager and wires the windows; tests that need devices known first call
    // it after their own set-up.
    void start();
    void advanceTicks(qint64 sixtieths);
    // Presses (1) or releases (0) buttons of the pedal ("BTN_0" left, "BTN_1" middle, "BTN_2"
    // right) in one report.
    void setPedals(const QList<std::pair<const char*, int>>& buttons);
    // A fresh set read from "shortcuts.json".
    std::unique_ptr<ShortcutManager> readBack() const;
    // "devices.known" as a fresh preferences object reads it: name, displayName, active per
    // entry, joined by "|".
    QStringList knownDevicesOnDisk() const;
    QString shortcutsFile() const { return mFolder.file(QStringLiteral("shortcuts.json")); }

    TempFolder mFolder;
    AppPreferences mPreferences;
    ShortcutManager mManager;
    std::unique_ptr<InputDeviceManager> mDevices;
    std::unique_ptr<DevicePoller> mPoller;
    std::shared_ptr<ScriptedDialogResponder> mResponder;
    std::shared_ptr<RecordedInputDevice> mPedal;
    std::shared_ptr<RecordedInputDevice> mShuttle;
    std::shared_ptr<RecordedInputDevice> mKeyboard;
    std::shared_ptr<std::chrono::nanoseconds> mNow =
        std::make_shared<std::chrono::nanoseconds>(1'000'000'000);
};

} // namespace verbexa::test
