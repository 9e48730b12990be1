#pragma once

#include "devices/InputDeviceRecord.h"

// The three-pedal USB foot pedal, which reports its pedals as bits 1, 2 and 4 of its first
// element; the record presents them as the elements "Left Button", "Middle Button" and
// "Right Button".
class VECInfinity3Device : public InputDeviceRecord
{
public:
    explicit VECInfinity3Device(std::shared_ptr<GameInputDevice> device);

    // The device is named "VEC USB Footpedal" and its first element "Button #75".
    static bool isInfinity3(const GameInputDevice* device);

    // 1 while the element's pedal is down, else 0.
    qint64 elementValue(const GameElementRecord& element) const override;

protected:
    void setupElements() override;
};
