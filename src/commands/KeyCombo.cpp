/*
 * Builds key combinations from key events or stored names, and turns a combination's key code back
 * into text. A code is the key's identity once one is set; the raw name speaks only while there is
 * none. Events with a hardware scan code are placed by physical key, others by their Qt key. Names
 * come from tables that can be rebuilt, so the cached description is tied to their generation.
 */
#include "commands/KeyCombo.h"

#include "commands/KeyCodeNames.h"
#include "commands/KeyCodeTable.h"
#include "commands/ModifierState.h"
#include "platform/KeyboardLayout.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

// X11 and Wayland key codes are the evdev codes moved up by 8.
constexpr quint32 kX11Offset = 8;
// The ISO key between the left Shift and Z.
constexpr qint64 kIsoKeyCode = 10;

} // namespace

QString KeyCombo::triggerDescription() const
{
    if (keyCode == KeyCodeTable::NoKey) {
        const QString name = rawKeyName;
        return name.size() == 1 ? name.toUpper() : name;
    }
    const quint64 generation = KeyCodeNames::generation();
    // The cache holds only for the same code and table generation, so code that writes keyCode
    // directly need not clear it. Generation 0 never counts as a hit.
    if (mCachedCode != keyCode || mCachedGeneration != generation || generation == 0) {
        const QString name = KeyCodeNames::keyCodeToName(keyCode);
        mCachedDescription = name.size() == 1 ? name.toUpper() : name;
        // Read again after the lookup, which may itself have built the tables; the value fetched
        // above could already be out of date.
        mCachedGeneration = KeyCodeNames::generation();
        mCachedCode = keyCode;
    }
    return mCachedDescription;
}

QString KeyCombo::keyLabel() const
{
    if (keyCode == KeyCodeTable::NoKey)
        return triggerDescription();
    if (const int qtKey = KeyCodeTable::qtKeyForKeyCode(keyCode); qtKey != 0) {
        const QString text = QKeySequence(qtKey).toString(QKeySequence::NativeText);
        if (!text.isEmpty())
            return text;
    }
    // Its fixed name is the "§" of the keyboards the codes come from; here the key types "<", a
    // backslash or whatever the layout puts there.
    if (keyCode == kIsoKeyCode) {
        const auto layout = KeyboardLayout::current();
        const QString text =
            layout ? layout->unmodifiedText(KeyCodeTable::evdevForKeyCode(keyCode)) : QString();
        if (!text.isEmpty() && !KeyCodeNames::badKeyName(text))
            return text.size() == 1 ? text.toUpper() : text;
    }
    return triggerDescription();
}

void KeyCombo::reset()
{
    keyCode = KeyCodeTable::NoKey;
    commandKey = false;
    controlKey = false;
    shiftKey = false;
    optionKey = false;
}

QString KeyCombo::keyName() const
{
    if (keyCode == KeyCodeTable::NoKey)
        return rawKeyName;
    return KeyCodeNames::keyCodeToName(keyCode);
}

void KeyCombo::setKeyName(const QString& name)
{
    rawKeyName = name;
    keyCode = KeyCodeNames::keyNameToCode(name);
}

void KeyCombo::setKeyCode(qint64 code)
{
    // The raw name stays as it was; it shows again only if the code goes back to NoKey.
    keyCode = code;
}

std::shared_ptr<KeyCombo> KeyCombo::fromKeyEvent(const QKeyEvent& event)
{
    return fromKey(event.key(), event.nativeScanCode(), event.modifiers(), event.text());
}

std::shared_ptr<KeyCombo> KeyCombo::fromKey(int qtKey, quint32 nativeScanCode,
                                            Qt::KeyboardModifiers modifiers, const QString& text)
{
    Q_UNUSED(text);
    if (KeyCodeTable::isModifierQtKey(qtKey))
        return nullptr;
    qint64 code = KeyCodeTable::NoKey;
    // Scan code 38, for example, is evdev 30. Anything below 8 would go negative, and menu keys
    // pass 0, so those take the other branch.
    if (nativeScanCode >= kX11Offset) {
        const int evdev = static_cast<int>(nativeScanCode - kX11Offset);
        if (KeyCodeTable::isModifierEvdev(evdev))
            return nullptr;
        code = KeyCodeTable::keyCodeForEvdev(evdev);
    } else {
        // An event made inside the program: no physical key, so place it by what it is.
        code = KeyCodeTable::keyCodeForQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
        // Qt reports letters by their capital, so Key_A (0x41) is looked up as "a". The range
        // keeps the value within one Latin-1 character.
        if (code == KeyCodeTable::NoKey && qtKey >= 0x20 && qtKey <= 0xff)
            code = KeyCodeNames::keyNameToCode(QString(QChar(qtKey)).toLower());
    }
    if (code == KeyCodeTable::NoKey)
        return nullptr;
    auto combo = std::make_shared<KeyCombo>();
    combo->keyCode = code;
    combo->setModifiers(ModifierState::fromQt(modifiers));
    return combo;
}
