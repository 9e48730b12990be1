#include "commands/GameCombo.h"

#include "commands/InputDeviceRegistry.h"

#include <QStringList>

QString GameCombo::triggerDescription() const
{
    QStringList names;
    for (const auto& element : elements)
        names << element.elementName;
    QString device = deviceName;
    if (const auto registry = InputDeviceRegistry::current())
        if (const auto record = registry->getDeviceRecord(deviceName))
            device = record->displayName();
    return names.join(QLatin1Char(',')) + QStringLiteral(" on ") + device;
}

bool GameCombo::overrides(const InputCombo* other) const
{
    const auto* game = dynamic_cast<const GameCombo*>(other);
    if (game == nullptr || game == this)
        return false;
    if (game->deviceName.compare(deviceName, Qt::CaseInsensitive) != 0)
        return false;
    if (game->elements.size() >= elements.size())
        return false;
    for (const auto& theirs : game->elements) {
        bool held = false;
        for (const auto& mine : elements)
            if (mine.elementName == theirs.elementName)
                held = true;
        if (!held)
            return false;
    }
    return true;
}

bool GameCombo::allPressed() const
{
    const auto registry = InputDeviceRegistry::current();
    if (!registry)
        return false;
    const auto record = registry->getDeviceRecord(deviceName);
    if (!record || !record->connected() || !record->active() || elements.empty())
        return false;
    for (const auto& element : elements) {
        const auto value = record->elementValue(element.elementName);
        if (!value || *value != element.triggerValue)
            return false;
    }
    return true;
}

bool GameCombo::isTriggered(qint64 modifiers) const
{
    if (!ignoreModifiers && modifiers != this->modifiers())
        return false;
    return allPressed();
}

bool GameCombo::isReleased(qint64) const
{
    return !allPressed();
}
