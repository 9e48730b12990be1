#pragma once

#include "commands/InputCombo.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class QKeyEvent;

// A keyboard trigger: one key by its stored key code, with the modifier keys of InputCombo. The key
// is named through the key-name tables (KeyCodeNames), and triggers compare by that name, so a
// trigger read back from a stored name equals the combination of a key event on the key that now
// carries the name.
class KeyCombo : public InputCombo
{
public:
    KeyCombo() = default;
    KeyCombo(const KeyCombo&) = default;
    KeyCombo& operator=(const KeyCombo&) = default;

    // The key name, upper-cased when it is one character ("a" gives "A", "Tab" stays).
    QString triggerDescription() const override;

    // The key as this platform's keyboards and menus name it: Qt's key text for the keys that print
    // nothing ("Backspace", "Del", "Ins", "PgUp", "Esc"), the character the ISO key beside the left
    // Shift types, the trigger description for every other key. Only for showing: triggers
    // compare, and the shortcuts file stores, the key names.
    QString keyLabel() const override;

    bool isDefined() const { return keyCode != -999; }
    // No key and no modifier key; ignoreModifiers and the stored name stay.
    void reset();

    // With a key: the name of its code now. Without: the name last assigned ("undef" at first).
    QString keyName() const;
    // Keeps the name and looks its code up; a name no key has leaves the combination undefined but
    // keeps the name, so it is written back unchanged.
    void setKeyName(const QString& name);
    void setKeyCode(qint64 code);

    // The combination of a key press or release, or null for an event that no shortcut can be: a
    // modifier key alone, or a key this platform cannot place.
    static std::shared_ptr<KeyCombo> fromKeyEvent(const QKeyEvent& event);
    // The same from the parts of an event.
    static std::shared_ptr<KeyCombo> fromKey(int qtKey, quint32 nativeScanCode,
                                             Qt::KeyboardModifiers modifiers, const QString& text);

    qint64 keyCode = -999;
    QString rawKeyName = QStringLiteral("undef");

private:
    // The trigger description, worked out once for each building of the key-name tables: it is
    // compared for every key press against every shortcut.
    mutable QString mCachedDescription;
    mutable quint64 mCachedGeneration = 0;
    mutable qint64 mCachedCode = -1000;
};
