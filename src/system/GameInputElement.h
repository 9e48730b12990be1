#pragma once

#include <QString>
#include <QtGlobal>

class GameInputDevice;

// One control of an input device (a button, a pedal, a ring): its fixed name and the value it
// reads now.
class GameInputElement
{
public:
    virtual ~GameInputElement() = default;

    virtual QString name() const = 0;
    // The current reading: 1 while a button is held, 0 when it is up; an axis or ring gives its
    // position or its last movement. A device that is gone reads 0.
    virtual qint64 value() const = 0;
    // The device the element belongs to; it outlives the element.
    virtual GameInputDevice* device() const = 0;
};
