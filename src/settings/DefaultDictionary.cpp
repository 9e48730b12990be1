/*
 * Looks a key up among the stored entries first and then among the defaults, and throws when both
 * lack it. The non-const paths create the defaults on first need.
 */
#include "settings/DefaultDictionary.h"

#include "core/KeyNotFoundException.h"

namespace {

[[noreturn]] void keyNotFound(const QString& key)
{
    throw KeyNotFoundException(QStringLiteral("Key not found: ") + key);
}

} // namespace

QVariant DefaultDictionary::value(const QString& key)
{
    const auto it = constFind(key);
    if (it != constEnd())
        return it.value();
    return defaultValue(key);
}

QVariant DefaultDictionary::value(const QString& key) const
{
    const auto it = constFind(key);
    if (it != constEnd())
        return it.value();
    // Before the defaults are created, hasDefault() is false for every key, so this look-up throws
    // even for a key that createDefaults() would supply.
    if (!hasDefault(key))
        keyNotFound(key);
    return mDefaults->value(key);
}

QVariant DefaultDictionary::defaultValue(const QString& key)
{
    assureDefaultsExist();
    const auto it = mDefaults->constFind(key);
    if (it == mDefaults->constEnd())
        keyNotFound(key);
    return it.value();
}

void DefaultDictionary::setDefault(const QString& key, const QVariant& value)
{
    assureDefaultsExist();
    mDefaults->insert(key, value);
}

void DefaultDictionary::assureDefaultsExist()
{
    if (mDefaults)
        return;
    // Made before the event, so that assigning defaults from it does not raise it again.
    mDefaults.emplace();
    createDefaults();
}
