#pragma once

#include "legacyinput/InputElement.h"
#include "settings/TypedDictionary.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class GameInputDevice;
class GameInputElement;
class GameInputManager;

// The device scheme of version 2: the list of device mappings read from the version-2
// "inputMapping" text, looked up by synthetic key code, bound to the connected devices, and polled
// for the combinations held on them. The import of version-2 shortcuts uses the list and the
// lookup; the input device manager keeps one for its own element mapping.
//
// Mappings are kept in a vector: a pointer handed out stays valid until the list next changes.
class LegacyInputDeviceManager
{
public:
    // The keyboard key codes 0 to 127 without the modifier keys 55, 56, 58, 59, 63; a new device
    // enumeration that opens no device on the block list.
    LegacyInputDeviceManager();
    // The same with the given enumeration (shared with its owner).
    explicit LegacyInputDeviceManager(std::shared_ptr<GameInputManager> manager);
    virtual ~LegacyInputDeviceManager();
    LegacyInputDeviceManager(const LegacyInputDeviceManager&) = delete;
    LegacyInputDeviceManager& operator=(const LegacyInputDeviceManager&) = delete;

    // Creates the device enumeration when there is none and binds the mappings to it.
    void reset();

    // Replaces the mappings by those of the text: one per non-empty line (any line ending). A line
    // whose key code is taken already is skipped with the warning "ignoring duplicate virtual key
    // item: " + the line, in the category "input"; the first line of a key code wins. A line out
    // of a mapping's bounds, and every line past kMaxMappings, is skipped with a warning too.
    void fromString(const QString& text);
    // The text form of every mapping, in list order, one per line (LF).
    QString toString() const;
    // Hands the text form to the developer log, which keeps nothing.
    void dumpElements() const;

    // The first mapping with that key code, or none.
    const InputElement* getElement(qint64 keyCode) const;
    const InputElement* getElementByKeycode(qint64 keyCode) const { return getElement(keyCode); }
    bool isPressed(qint64 keyCode) const;
    // "UNDEFINED" without a mapping; else the element names joined by ",", " on ", the device name.
    QString keycodeToLabel(qint64 keyCode) const;

    // A synthetic key code below every mapping's: -11 for an empty list.
    qint64 getUniqueKeyCode() const;
    // The key code of the equal mapping held already, or of this one once added and bound.
    qint64 addElement(InputElement element);
    // The mapping of that one live element, added when new.
    const InputElement* retrieveInputElement(GameInputElement* element);

    std::shared_ptr<GameInputManager> getManager() const { return mManager; }
    std::vector<std::shared_ptr<GameInputDevice>> allDevices() const;
    // Version 2's own block list: absent devices and names containing "Mouse", "Keyboard" or
    // "Trackpad", or equal to "USB Receiver" or empty (letter case ignored).
    bool isInvalidDevice(const GameInputDevice* device) const;
    static bool isInvalidDeviceName(const QString& name);
    bool isKeyboard(const GameInputDevice* device) const;
    bool isMouseAxis(const GameInputElement* element) const;
    bool isInvalidElement(const GameInputElement* element) const;

    // The key codes of the mappings pressed since the last poll.
    std::vector<qint64> poll();
    // Reads every device and gives the mapping of the combination held on the device pressed
    // first, added when new; none while nothing is held.
    const InputElement* pollDevices();
    // The first key of the scan list held now, or -1.
    qint64 pollKeyboard() const;
    // Where pollKeyboard learns whether a key is down; without one no key is.
    void setKeyDownSource(std::function<bool(qint64 keyCode)> source) { mKeyDown = std::move(source); }

    // Records every element's current reading as its resting value.
    void resetDefaultElementValues();
    // The dictionary forms of the mappings whose key code is among the keys, in list order.
    TypedDictionary saveAsDict(const std::vector<qint64>& keyCodes) const;
    // One line per device, blocked ones marked " (ignored)".
    QString listAllElements() const;

    const std::vector<InputElement>& elements() const { return mElements; }
    // The keyboard key codes version 2 scanned, ascending.
    const std::vector<qint64>& keycodes() const { return mKeycodes; }
    // Resting value per element, keyed by device name + "/" + element name.
    const QMap<QString, qint64>& defaultElementValues() const { return mDefaultElementValues; }

    static constexpr qsizetype kMaxMappings = 4096;

private:
    // The held mapping equal to the candidate, or the candidate with a new key code.
    const InputElement* findOrAppend(InputElement candidate);
    bool elementIsTriggered(const GameInputElement* element);
    void pollDevice(const GameInputDevice* device);
    void pollElement(GameInputElement* element);

    std::vector<InputElement> mElements;
    std::vector<qint64> mKeycodes;
    QMap<QString, qint64> mDefaultElementValues;
    std::shared_ptr<GameInputManager> mManager;
    std::vector<GameInputElement*> mCurrentButtons;
    QHash<const GameInputElement*, qint64> mPriorValues;
    std::function<bool(qint64)> mKeyDown;
};
