#pragma once

#include <QString>
#include <QtGlobal>

class GameInputElement;

// One input device as the device enumeration reports it: its name and its elements in a fixed
// order, so that an element's index names the same control every time the device is seen.
class GameInputDevice
{
public:
    // Whether the device is read. One the device layer refuses to read (it looks like a keyboard or
    // a pointer, or its name is blocked) or cannot read (its node could not be opened) is listed by
    // name only, with no elements.
    enum class Access { Read, Refused, Unreadable };

    virtual ~GameInputDevice() = default;

    virtual QString name() const = 0;
    virtual qsizetype elementCount() const = 0;
    // The element at a 0-based index, or null outside 0 .. elementCount() - 1.
    virtual GameInputElement* element(qsizetype index) const = 0;
    // False once the device has gone away (unplugged); it then reads 0 on every element and a new
    // enumeration may report it again as another device object.
    virtual bool present() const = 0;
    virtual Access access() const { return Access::Read; }
    // Why an unreadable device could not be read, in the system's words ("Permission denied").
    virtual QString accessError() const { return QString(); }
};
