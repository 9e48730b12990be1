/*
 * Builds two hash tables between key codes and key names and answers lookups from them. Both
 * lookups first call populateKeyCodeNames(), which does its work once: fixed names, then keypad
 * names, then layout names for the codes still free. The flag that marks the tables as built is
 * cleared together with them, so the next lookup fills them again.
 */
#include "commands/KeyCodeNames.h"

#include "commands/KeyCodeTable.h"
#include "core/Logger.h"
#include "platform/KeyboardLayout.h"
#include "system/ProcessHook.h"

#include <atomic>
#include <optional>

namespace {

const QString kCategory = QStringLiteral("keys");

// The tables belong to the run; a test that installs another layout must not find the names of
// the previous test's layout.
std::optional<bool>& built()
{
    static std::optional<bool> flag;
    return flag;
}

std::atomic<quint64>& generationCounter()
{
    // The reset below leaves this counter alone. If it went back to 0, rebuilt tables would be
    // numbered 1 again and a name kept from the earlier tables would look current.
    static std::atomic<quint64> counter{0};
    return counter;
}

} // namespace

KeyCodeNames::Tables& KeyCodeNames::tables()
{
    static Tables names;
    // Being static, the reset is registered once, on the first use of the tables. It must clear
    // the flag too, or the emptied tables would still pass as built and stay empty.
    static ProcessStateReset resetNames([] {
        names.codesByName.clear();
        names.namesByCode.clear();
        built().reset();
    });
    return names;
}

quint64 KeyCodeNames::generation()
{
    return generationCounter().load();
}

QString KeyCodeNames::keyCodeToName(qint64 code)
{
    populateKeyCodeNames();
    const auto found = tables().namesByCode.constFind(code);
    if (found != tables().namesByCode.constEnd())
        return *found;
    // This fallback is not entered in the tables, so "Key200" does not lead back to 200. "Key52"
    // does lead back to 52, because the build enters a fallback name for codes below 128.
    return QStringLiteral("Key") + QString::number(code);
}

qint64 KeyCodeNames::keyNameToCode(const QString& name)
{
    populateKeyCodeNames();
    const auto found = tables().codesByName.constFind(name.toLower());
    if (found != tables().codesByName.constEnd())
        return *found;
    return KeyCodeTable::NoKey;
}

bool KeyCodeNames::badKeyName(const QString& name)
{
    // Control characters such as a tab (9) are caught here; an empty name or a longer one is not.
    return name.size() == 1 && name.at(0).unicode() < 32;
}

void KeyCodeNames::populateKeyCodeNames()
{
    Tables& names = tables();
    if (built().has_value())
        return;
    built() = true;
    ++generationCounter();
    names.codesByName.clear();
    names.namesByCode.clear();
    // The fixed names must go in first, because the layout step skips each code that already has a
    // name.
    addKeyboardIndependentCodes(names);
    addKeyboardSpecificCodes(names);
}

void KeyCodeNames::addKeyCode(Tables& names, qint64 code, const QString& name)
{
    // Both warnings come before the inserts, since an insert may invalidate these iterators and
    // replaces the values they report.
    const auto oldName = names.namesByCode.constFind(code);
    if (oldName != names.namesByCode.constEnd())
        Logger::warning(kCategory,
                        QStringLiteral("Code %1 now maps to '%2', not %3").arg(code).arg(name, *oldName));
    const QString folded = name.toLower();
    const auto oldCode = names.codesByName.constFind(folded);
    if (oldCode != names.codesByName.constEnd())
        Logger::warning(kCategory, QStringLiteral("Multiple keys are named \"%1\" (key codes %2, %3)")
                                       .arg(name)
                                       .arg(code)
                                       .arg(*oldCode));
    // Later entries win. On a layout where code 50 types the section sign, that name finds 50,
    // while code 10 still shows the same sign.
    names.codesByName.insert(folded, code);
    names.namesByCode.insert(code, name);
}

void KeyCodeNames::addKeyboardIndependentCodes(Tables& names)
{
    static const struct
    {
        qint64 code;
        const char* name;
    } fixed[] = {
        {10, "\u00a7"},   {36, "Return"},
        {48, "Tab"},      {49, "Space"},
        {51, "Del"},      {53, "Esc"},
        {55, "Command"},  {56, "Shift"},
        {57, "CapsLock"}, {58, "Option"},
        {59, "Control"},  {60, "RShift"},
        {61, "ROption"},  {62, "RControl"},
        {63, "Function"}, {64, "F17"},
        {72, "VolUp"},    {73, "VolDown"},
        {74, "Mute"},     {79, "F18"},
        {80, "F19"},      {90, "F20"},
        {93, "\u00a5"},   {94, "_"},
        {95, "KP,"},      {96, "F5"},
        {97, "F6"},       {98, "F7"},
        {99, "F3"},       {100, "F8"},
        {101, "F9"},      {102, "\u82f1\u6570"},
        {103, "F11"},     {104, "\u304b\u306a"},
        {105, "F13"},     {106, "F16"},
        {107, "F14"},     {109, "F10"},
        {111, "F12"},     {113, "F15"},
        {114, "Help"},    {115, "Home"},
        {116, "PageUp"},  {117, "FwdDel"},
        {118, "F4"},      {119, "End"},
        {120, "F2"},      {121, "PageDown"},
        {122, "F1"},      {123, "Left"},
        {124, "Right"},   {125, "Down"},
        {126, "Up"},
    };
    // Some names lie outside ASCII, so the bytes are read as UTF-8.
    for (const auto& entry : fixed)
        addKeyCode(names, entry.code, QString::fromUtf8(entry.name));
}

void KeyCodeNames::addKeyboardSpecificCodes(Tables& names)
{
    static const struct
    {
        qint64 code;
        const char* name;
    } keypad[] = {
        {65, "KP."}, {67, "KP*"}, {69, "KP+"}, {71, "NumLock"}, {75, "KP/"}, {76, "Enter"},
        {78, "KP-"}, {81, "KP="}, {82, "KP0"}, {83, "KP1"},     {84, "KP2"}, {85, "KP3"},
        {86, "KP4"}, {87, "KP5"}, {88, "KP6"}, {89, "KP7"},     {91, "KP8"}, {92, "KP9"},
    };
    for (const auto& entry : keypad)
        addKeyCode(names, entry.code, QString::fromUtf8(entry.name));
    for (qint64 code = 0; code < 128; ++code) {
        // Keeps the names entered before, so that Space (49) is not renamed to the blank it types.
        if (names.namesByCode.contains(code))
            continue;
        const QString name = keyCodeToLayoutName(code);
        // A code skipped here stays out of both tables, and keyCodeToName() then makes up its
        // "Key" name on each call.
        if (!badKeyName(name))
            addKeyCode(names, code, name);
    }
}

QString KeyCodeNames::keyCodeToLayoutName(qint64 code)
{
    // Used at each point where no character can be found: code 52 has no evdev partner and becomes
    // "Key52", while code 0 goes on to ask the layout about evdev 30.
    const QString fallback = QStringLiteral("Key") + QString::number(code);
    const int evdev = KeyCodeTable::evdevForKeyCode(code);
    if (evdev < 0)
        return fallback;
    const auto layout = KeyboardLayout::current();
    // The layout has to be installed before the first name lookup. Without one, the remaining
    // codes get "Key" names, which last until the tables are reset.
    if (!layout)
        return fallback;
    const QString text = layout->unmodifiedText(evdev);
    return text.isEmpty() ? fallback : text;
}
