/*
 * Decides whether a device trigger is held by reading its elements through the installed registry
 * on each call. isTriggered() adds a test of the modifier keys to that reading, while isReleased()
 * leaves them out, so letting go of a modifier first does not end a held trigger.
 */
#include "commands/GameCombo.h"

#include "commands/InputDeviceRegistry.h"

#include <QStringList>

QString GameCombo::elementDescription() const
{
    QStringList names;
    for (const auto& element : elements)
        names << element.elementName;
    return names.join(QStringLiteral(" + "));
}

QString GameCombo::triggerDescription() const
{
    QString device = deviceName;
    if (const auto registry = InputDeviceRegistry::current())
        if (const auto record = registry->getDeviceRecord(deviceName))
            device = record->displayName();
    return elementDescription() + QStringLiteral(" on ") + device;
}

bool GameCombo::overrides(const InputCombo* other) const
{
    const auto* game = dynamic_cast<const GameCombo*>(other);
    if (game == nullptr || game == this)
        return false;
    if (game->deviceName.compare(deviceName, Qt::CaseInsensitive) != 0)
        return false;
    // Equal sizes never override, so two triggers cannot hold each other back: A + B overrides A,
    // but not B + A.
    if (game->elements.size() >= elements.size())
        return false;
    for (const auto& theirs : game->elements)
        if (findElementByName(theirs.elementName) == nullptr)
            return false;
    return true;
}

const GameElementTrigger* GameCombo::findElementByName(const QString& name) const
{
    for (const auto& element : elements)
        if (element.elementName.compare(name, Qt::CaseInsensitive) == 0)
            return &element;
    return nullptr;
}

bool GameCombo::allPressed() const
{
    const auto registry = InputDeviceRegistry::current();
    if (!registry)
        return false;
    const auto record = registry->getDeviceRecord(deviceName);
    // Without the test for no elements, the loop below would check nothing and an empty trigger
    // would count as held.
    if (!record || !record->connected() || !record->active() || elements.empty())
        return false;
    for (const auto& element : elements) {
        const auto value = record->elementValue(element.elementName);
        // The match is exact: with a trigger value of 1, a reading of 2 is not pressed.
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
    // A device that is disconnected or switched off also counts as released.
    return !allPressed();
}
