#pragma once

#include "commands/GameDeviceRecord.h"

#include <QString>

#include <memory>

// The registry of input devices as device triggers see it: the record of a device by its raw name.
// Process-wide: start-up installs the application's device manager behind it, tests install
// recorded devices. Without one no device is known, so no device trigger fires.
class InputDeviceRegistry
{
public:
    virtual ~InputDeviceRegistry() = default;

    // The record registered under the raw device name, or null.
    virtual std::shared_ptr<GameDeviceRecord> getDeviceRecord(const QString& rawName) const = 0;

    static std::shared_ptr<InputDeviceRegistry> current();
    static void install(std::shared_ptr<InputDeviceRegistry> registry);
};
