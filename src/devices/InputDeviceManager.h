#pragma once

#include "devices/DeviceCombination.h"
#include "devices/InputDeviceRecord.h"
#include "legacyinput/LegacyInputDeviceManager.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppPreferences;
class GameInputDevice;
class GameInputElement;
class GameInputManager;

// The registry of the input devices that can trigger shortcuts, one record per raw device name,
// merged from the devices connected at start-up, the four officially supported devices and the
// known devices of "devices.known". It decides which device names are blocked (keyboards, mice,
// trackpads, sensors), captures the elements pressed on a device, writes the known devices back
// when a device is activated or deactivated, and lists the enumerated devices for bug reports.
//
// Only devices whose name is not blocked and that do not look like a keyboard or a pointer are
// ever opened; the others are registered by name only. A device that goes away is dropped from
// the connected records at the next look and taken up again when it comes back; one first plugged
// in while the program runs gets its record then, as a device connected at start-up does.
//
// It also carries the version-2 element and key-code mapping (the element list and the keyboard
// scan), on its own device enumeration.
class InputDeviceManager
{
public:
    // What the keyboard's modifier keys are now: Shift 1, Option 2, Control 4, Command 8.
    using ModifierSource = std::function<qint64()>;

    explicit InputDeviceManager(AppPreferences& preferences);
    virtual ~InputDeviceManager();
    InputDeviceManager(const InputDeviceManager&) = delete;
    InputDeviceManager& operator=(const InputDeviceManager&) = delete;

    // The record under that raw name (letter case ignored), or null.
    std::shared_ptr<InputDeviceRecord> getDeviceRecord(const QString& rawName) const;
    std::vector<std::shared_ptr<InputDeviceRecord>> activeDeviceRecords() const;
    std::vector<std::shared_ptr<InputDeviceRecord>> connectedDeviceRecords() const;
    std::vector<std::shared_ptr<InputDeviceRecord>> preferredDeviceRecords() const;

    bool isInvalidDeviceName(const QString& name) const;
    // Null, a blocked name, or a connected device the device layer refuses to read.
    bool isInvalidDevice(const InputDeviceRecord* record) const;
    bool isActiveDeviceName(const QString& name) const;

    // The elements of the record that have left their resting values, or none.
    std::optional<DeviceCombination> currentDeviceCombo(InputDeviceRecord* record) const;
    // The first combination over the active records.
    std::optional<DeviceCombination> currentGameCombo() const;

    // Marks the record as remembered and rewrites "devices.known" at once. False when the
    // preferences file could not be written (the record keeps its flags; the next save writes them).
    bool updateDeviceRecord(InputDeviceRecord& record);
    // Creates the device enumeration when there is none.
    void reset();
    // One line per enumerated device, tagged "ignored" and "active".
    QString listAllElements() const;

    // Drops devices that went away and takes up those that came back or are new; the device
    // triggers' poll calls it, so an unplugged pedal is simply not connected.
    void refreshDevices();
    // Devices are read only while the program is active.
    void setReading(bool reading);
    void setModifierSource(ModifierSource source) { mModifiers = std::move(source); }

    // The version-2 element mapping, on the manager's own enumeration.
    qint64 addElement(InputElement element) { return mMapping->addElement(std::move(element)); }
    void dumpElements() const { mMapping->dumpElements(); }
    void fromString(const QString& text) { mMapping->fromString(text); }
    const InputElement* getElement(qint64 keyCode) const { return mMapping->getElement(keyCode); }
    std::shared_ptr<GameInputManager> getManager() const { return mManager; }
    qint64 getUniqueKeyCode() const { return mMapping->getUniqueKeyCode(); }
    bool isKeyboard(const GameInputDevice* device) const { return mMapping->isKeyboard(device); }
    bool isPressed(qint64 keyCode) const { return mMapping->isPressed(keyCode); }
    QString keycodeToLabel(qint64 keyCode) const { return mMapping->keycodeToLabel(keyCode); }
    std::vector<qint64> poll() { return mMapping->poll(); }
    qint64 pollKeyboard() const { return mMapping->pollKeyboard(); }
    const InputElement* retrieveInputElement(GameInputElement* element)
    {
        return mMapping->retrieveInputElement(element);
    }
    TypedDictionary saveAsDict(const std::vector<qint64>& keyCodes) const
    {
        return mMapping->saveAsDict(keyCodes);
    }
    QString toString() const { return mMapping->toString(); }
    LegacyInputDeviceManager& mapping() { return *mMapping; }

    const QStringList& blockedDeviceNames() const { return mBlockedDeviceNames; }
    const QStringList& blockedDevicePatterns() const { return mBlockedDevicePatterns; }

protected:
    const InputElement* getElementByKeycode(qint64 keyCode) const
    {
        return mMapping->getElementByKeycode(keyCode);
    }
    void loadDeviceRecords();
    bool savePreferredDevices();

private:
    void setupDeviceBlocklist();
    void loadConnectedDevices();
    void loadOfficialDevices();
    void addOfficialDevice(const QString& displayName, const QString& rawName);
    void loadPreferredDevices();
    void addPreferredDevice(const TypedDictionary& entry);
    std::shared_ptr<InputDeviceRecord> recordOrNew(const QString& rawName);

    QStringList mBlockedDeviceNames;
    QStringList mBlockedDevicePatterns;
    // In insertion order; the raw name is the key, letter case ignored.
    std::vector<std::shared_ptr<InputDeviceRecord>> mDeviceRecords;
    std::shared_ptr<GameInputManager> mManager;
    AppPreferences& mPreferences;
    std::unique_ptr<LegacyInputDeviceManager> mMapping;
    ModifierSource mModifiers;
};
