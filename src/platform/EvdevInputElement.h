#pragma once

#include "system/GameInputElement.h"

class EvdevInputDevice;

// One event code of an event device (a key or button, an absolute axis, a relative ring) as an
// element; its value is the device's current reading of that code.
class EvdevInputElement : public GameInputElement
{
public:
    EvdevInputElement(EvdevInputDevice* device, qsizetype index, QString name);

    QString name() const override { return mName; }
    qint64 value() const override;
    GameInputDevice* device() const override;

private:
    EvdevInputDevice* mDevice;
    qsizetype mIndex;
    QString mName;
};
