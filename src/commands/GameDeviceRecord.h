#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What device triggers need of one known or connected input device (a foot pedal, a game
// controller): whether it is attached and switched on by the user, its name for display, and the
// current value of each of its elements. The input-device code provides the records.
class GameDeviceRecord
{
public:
    virtual ~GameDeviceRecord() = default;

    virtual bool connected() const = 0;
    virtual bool active() const = 0;
    virtual QString displayName() const = 0;
    // The element's current value, or none when the device has no element of that name.
    virtual std::optional<qint64> elementValue(const QString& elementName) const = 0;
};
