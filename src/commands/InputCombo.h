#pragma once

#include <QString>
#include <QtGlobal>

// A trigger: the state of the four modifier keys plus one more input, a key (KeyCombo) or elements
// of an input device (GameCombo). Two triggers are the same when their trigger descriptions and
// their modifier masks agree.
//
// The modifier mask: Shift 1, Option 2, Control 4, Command 8; with ignoreModifiers set it reads 16
// alone. The older preferences used Control 1, Option 2, Shift 4, Command 8 and ignore 64.
class InputCombo
{
public:
    static constexpr qint64 Shift = 1;
    static constexpr qint64 Option = 2;
    static constexpr qint64 Control = 4;
    static constexpr qint64 Command = 8;
    static constexpr qint64 Ignore = 16;

    InputCombo() = default;
    virtual ~InputCombo() = default;
    InputCombo(const InputCombo&) = default;
    InputCombo& operator=(const InputCombo&) = default;

    // The trigger as the user reads it and presses it: the modifier keys held, named as this
    // platform's keyboards and menus name them ("Super", "Ctrl", "Alt", "Shift", in that order:
    // Control is the Super key, Command is Ctrl, Option is Alt), then keyLabel(), joined by "+".
    virtual QString description() const;
    // The input itself as description() shows it; the trigger description unless a subclass names
    // it otherwise.
    virtual QString keyLabel() const;
    // 1 when other is null; else the comparison of the trigger descriptions (letter case counts)
    // and, when they are equal, this mask minus the other's. 0 means the same trigger.
    virtual qint64 Operator_Compare(const InputCombo* other) const;
    // Whether this trigger, firing together with other, holds other back. Never for keys.
    virtual bool overrides(const InputCombo* other) const;
    // Sets the five flags from the older mask (Control 1, Option 2, Shift 4, Command 8, ignore 64).
    virtual void setOldModifiers(qint64 bits);
    virtual QString triggerDescription() const;

    qint64 modifiers() const;
    void setModifiers(qint64 mask);
    bool altKey() const { return optionKey; }
    void setAltKey(bool value) { optionKey = value; }

    // The modifier keys held at this moment (never 16). Read from the keyboard state unless a test
    // installed a source.
    static qint64 getAsyncModifiers();

    bool commandKey = false;
    bool controlKey = false;
    bool ignoreModifiers = false;
    bool optionKey = false;
    bool shiftKey = false;
};
