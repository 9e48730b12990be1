#pragma once

#include "settings/TypedDictionary.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class GameInputDevice;
class GameInputElement;
class GameInputManager;

// One version-2 device mapping: a combination of elements (buttons) held together on one input
// device, which version 2 gave a synthetic virtual key code so that a shortcut could store it like
// a keyboard key. It is read from the version-2 "inputMapping" text, can be bound to the connected
// device's elements and polled for its press and release edges.
//
// Text form (one line of the version-2 "inputMapping" value): fields joined by tabs, the key code
// in decimal, the percent-encoded device name, then one percent-encoded field per element name.
// Dictionary form: "format" 20, "vkey", "device" and "elements" (the names).
//
// A mapping is bounded: no real combination holds more than kMaxElementNames elements or a name
// longer than kMaxNameLength, and key codes lie between kLowestKeyCode and kHighestKeyCode, so the
// codes allotted below the lowest one can never run past the integer range.
class InputElement
{
public:
    static constexpr qsizetype kMaxElementNames = 64;
    static constexpr qsizetype kMaxNameLength = 1024;
    static constexpr qint64 kLowestKeyCode = -1000000;
    static constexpr qint64 kHighestKeyCode = 1000000;

    InputElement() = default;
    virtual ~InputElement() = default;

    // Replaces key code, device name and element names from the text form and unbinds the
    // mapping. Accepts any text: a key field that does not start with a number gives 0, missing
    // fields give an empty device name and no element names.
    void fromString(const QString& line);
    QString toString() const;
    // Empty when the mapping keeps to the bounds above, else what is wrong with it.
    QString boundsProblem() const;

    // The mapping of a dictionary form, or none when "format" is not 20 or the mapping is out of
    // bounds.
    static std::optional<InputElement> createFromDict(const TypedDictionary& dict);
    TypedDictionary saveAsDict() const;

    // The device name, a tab, then the element names joined by tabs.
    QString signature() const;
    // The same device and the same element names (letter case ignored); key codes do not count.
    bool equals(const InputElement& other) const;
    // This combination holds every element of other and more, on the same device.
    bool overrides(const InputElement& other) const;
    // The element names joined by ",".
    QString getElementName() const;

    // Binds the mapping to the elements of the first connected device of its name whose names
    // are the mapping's, in the device's element order; a device that is not connected leaves it
    // unbound. Either way the mapping counts as not held.
    void setElements(const GameInputManager& manager);
    // Adds one live element and its name; the device name becomes that of the element's device.
    void addElement(GameInputElement* element);
    // Every bound element reads 1; false while unbound.
    bool isPressed() const;
    // True when the held state flipped since the last poll; triggered() then tells which way.
    bool poll();
    bool triggered() const { return mTriggered; }

    qint64 virtualKey() const { return mVirtualKey; }
    void setVirtualKey(qint64 key) { mVirtualKey = key; }
    QString deviceName() const { return mDeviceName; }
    // Sorted ascending without regard to letter case.
    QStringList elementNames() const { return mElementNames; }
    const std::vector<GameInputElement*>& boundElements() const { return mElements; }
    // 1: a button combination, the only kind version 2 wrote and the only kind that triggers.
    qint64 type() const { return mType; }

    static QString encodeField(const QString& text);
    static QString decodeField(const QString& field);

private:
    void sortNames();
    GameInputDevice* getDevice(const GameInputManager& manager) const;
    bool buttonDown() const;

    qint64 mVirtualKey = -1;
    QString mDeviceName;
    QStringList mElementNames;
    qint64 mType = 1;
    // Owned by the device enumeration the mapping was bound to, which outlives the mapping's use.
    std::vector<GameInputElement*> mElements;
    bool mTriggered = false;
};
