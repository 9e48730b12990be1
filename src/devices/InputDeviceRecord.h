#pragma once

#include "devices/GameElementRecord.h"
#include "settings/TypedDictionary.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class GameInputDevice;
class GameInputElement;

// One input device the program knows of: connected now (it then holds the live device), one of
// the officially supported devices, or one the user activated earlier and that is remembered in
// "devices.known". The raw name identifies the device everywhere; the record carries its flags,
// its usable elements and the resting value of each element, learnt from its first reading.
//
// (Device triggers see a record through their own narrower interface; an adapter above this
// folder gives them one of these.)
class InputDeviceRecord
{
public:
    // The reading that asks isElementTriggered to read the element itself.
    static constexpr qint64 kReadNow = -9999;

    // A record of a live device; its name is the device's.
    explicit InputDeviceRecord(std::shared_ptr<GameInputDevice> device);
    // A record known by name only: not connected, no elements.
    explicit InputDeviceRecord(const QString& rawName);
    // Names, flags and device of other; the elements built anew from the device, no resting values.
    InputDeviceRecord(const InputDeviceRecord& other);
    InputDeviceRecord& operator=(const InputDeviceRecord&) = delete;
    virtual ~InputDeviceRecord();

    // The three-pedal foot pedal's own kind of record, or a plain one.
    static std::shared_ptr<InputDeviceRecord> fromDevice(std::shared_ptr<GameInputDevice> device);
    // A plain record made with the copy constructor, also from a three-pedal record.
    std::shared_ptr<InputDeviceRecord> clone() const;

    // Holds a live device that has not gone away.
    bool connected() const;
    // Takes the device up again after it came back, with its elements read anew.
    void attach(std::shared_ptr<GameInputDevice> device);
    // Lets go of a device that has gone away; its elements stay, for the triggers that name them.
    void detach() { device.reset(); }
    // Whether the record holds that live device.
    bool holds(const GameInputDevice* live) const { return device.get() == live; }
    // Connected, but the device layer refuses to read the device (it looks like a keyboard or a
    // pointer whatever its name says).
    bool refusedByDeviceLayer() const;
    // Connected, but its node could not be opened; why, in the system's words (else empty).
    bool unreadable() const;
    QString unreadableReason() const;

    // The element's current reading; 0 without a live element.
    virtual qint64 elementValue(const GameElementRecord& element) const;
    // The first element of that raw name (letter case ignored), or null.
    const GameElementRecord* getElementRecord(const QString& name) const;
    // Whether the element has left its resting value; the first reading becomes the resting value.
    bool isElementTriggered(const GameElementRecord& element, qint64 value = kReadNow);
    // The "devices.known" entry: "name", "displayName" and "active".
    TypedDictionary toDict() const;

    bool active = false;
    QString displayName;
    std::vector<GameElementRecord> elements;
    bool officiallySupported = false;
    bool preferred = false;
    QString rawName;

protected:
    GameInputElement* getGameElement(const GameElementRecord& element) const;
    bool isGameElementValid(const GameInputElement* element) const;
    virtual void setupElements();
    // Runs at the end of every constructor (a subclass's too, so its own elements are made).
    void setup();

    std::shared_ptr<GameInputDevice> device;
    // Keyed by the element's raw name, case-folded.
    QHash<QString, qint64> defaultElementValues;

private:
    static bool isAxis(const QString& name);
};
