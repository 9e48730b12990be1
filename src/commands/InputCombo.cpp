/*
 * Turns a trigger's modifier flags into text, a sort order and bit masks. description() reaches
 * triggerDescription() through keyLabel(), and both are virtual, so a subclass can change the
 * shown text without changing what comparison uses.
 */
#include "commands/InputCombo.h"

#include "commands/ModifierState.h"

#include <QStringList>

QString InputCombo::description() const
{
    // The words and their order are those of the menus' key texts, so that a trigger reads the
    // same in the shortcut windows as a menu key does.
    QStringList words;
    if (controlKey)
        words << QStringLiteral("Super");
    if (commandKey)
        words << QStringLiteral("Ctrl");
    if (optionKey)
        words << QStringLiteral("Alt");
    if (shiftKey)
        words << QStringLiteral("Shift");
    words << keyLabel();
    return words.join(QLatin1Char('+'));
}

QString InputCombo::keyLabel() const
{
    return triggerDescription();
}

qint64 InputCombo::Operator_Compare(const InputCombo* other) const
{
    if (other == nullptr)
        return 1;
    const int order = triggerDescription().compare(other->triggerDescription(), Qt::CaseSensitive);
    if (order != 0)
        return order < 0 ? -1 : 1;
    // Callers should rely on the sign alone: for equal descriptions, Shift (1) against Command (8)
    // gives -7.
    return modifiers() - other->modifiers();
}

bool InputCombo::overrides(const InputCombo*) const
{
    return false;
}

void InputCombo::setOldModifiers(qint64 bits)
{
    // Control and Shift trade places between the two masks: an older 9 (Control and Command) comes
    // back from modifiers() as 12.
    controlKey = (bits & 1) != 0;
    optionKey = (bits & 2) != 0;
    shiftKey = (bits & 4) != 0;
    commandKey = (bits & 8) != 0;
    ignoreModifiers = (bits & 64) != 0;
}

QString InputCombo::triggerDescription() const
{
    return QStringLiteral("TRIGGER");
}

qint64 InputCombo::modifiers() const
{
    // Flags that are ignored must not tell two triggers apart, so Shift with ignoreModifiers gives
    // 16, not 17.
    if (ignoreModifiers)
        return Ignore;
    return (shiftKey ? Shift : 0) | (optionKey ? Option : 0) | (controlKey ? Control : 0) |
           (commandKey ? Command : 0);
}

void InputCombo::setModifiers(qint64 mask)
{
    shiftKey = (mask & Shift) != 0;
    optionKey = (mask & Option) != 0;
    controlKey = (mask & Control) != 0;
    commandKey = (mask & Command) != 0;
    ignoreModifiers = (mask & Ignore) != 0;
}

qint64 InputCombo::getAsyncModifiers()
{
    return ModifierState::current();
}
