#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class GameInputDevice;

// The enumeration of the connected input devices (foot pedals, game controllers, jog and shuttle
// controllers). The real one reads the system's event devices; tests install recorded ones
// through the factory hook, so code below the platform layer never names either.
class GameInputManager
{
public:
    // Whether a device of that name may be opened and read at all. A device it refuses is still
    // listed by name, with no elements.
    using NamePolicy = std::function<bool(const QString& name)>;
    using Factory = std::function<std::shared_ptr<GameInputManager>(const NamePolicy& mayOpen)>;

    virtual ~GameInputManager() = default;

    virtual qsizetype deviceCount() const = 0;
    // The device at a 0-based index, or null outside the range.
    virtual std::shared_ptr<GameInputDevice> device(qsizetype index) const = 0;
    // Forgets devices that have gone away and takes up devices that have appeared since.
    virtual void rescan() {}
    // Devices are read only while the program is active; in between their events are dropped
    // and every element reads 0.
    virtual void setReading(bool reading) { (void)reading; }

    // A new enumeration from the installed factory; without one, an enumeration of no devices.
    static std::shared_ptr<GameInputManager> create(const NamePolicy& mayOpen);
    static void installFactory(Factory factory);
};
