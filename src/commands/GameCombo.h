#pragma once

#include "commands/InputCombo.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// One element of a device trigger: the element's raw name and the value at which it counts as
// pressed.
struct GameElementTrigger
{
    QString elementName;
    qint64 triggerValue = 1;
};

// A device trigger: elements of one input device held together, with the modifier keys of
// InputCombo. Its state is read from the installed InputDeviceRegistry at each poll.
class GameCombo : public InputCombo
{
public:
    GameCombo() = default;

    // The element names in order, joined by " + "; empty without elements.
    QString elementDescription() const;
    // The element description, " on ", then the device's display name (the raw name when the
    // registry has no record of it).
    QString triggerDescription() const override;
    // True when other is a device trigger of the same device with fewer elements, each of which
    // this one holds too (names compared without regard to letter case).
    bool overrides(const InputCombo* other) const override;

    // The combination is complete now: the modifiers agree (or are ignored), the device is known,
    // connected and active, and every element stands at its trigger value.
    bool isTriggered(qint64 modifiers) const;
    // The combination is no longer complete; the modifier keys are not compared.
    bool isReleased(qint64 modifiers) const;

    QString deviceName;
    std::vector<GameElementTrigger> elements;

protected:
    // The first element trigger of that name, letter case ignored; null when there is none.
    const GameElementTrigger* findElementByName(const QString& name) const;

private:
    bool allPressed() const;
};
