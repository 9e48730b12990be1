#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// A dictionary that answers a key it does not hold with a default value from a second dictionary.
//
// Every ordinary dictionary operation (contains, size, keys, the look-up with a fallback value,
// remove, clear, iteration, and loading a key=value file into it) sees the stored entries only;
// the defaults survive clear().
class DefaultDictionary : public QVariantMap
{
public:
    DefaultDictionary() = default;
    virtual ~DefaultDictionary() = default;
    DefaultDictionary(const DefaultDictionary&) = default;
    DefaultDictionary& operator=(const DefaultDictionary&) = default;

    // The stored value, else the default; KeyNotFoundException when there is neither.
    QVariant value(const QString& key);
    // The same without creating the defaults dictionary (a const dictionary raises no event).
    QVariant value(const QString& key) const;
    // The stored value, else the fallback; defaults are not consulted.
    QVariant value(const QString& key, const QVariant& fallback) const
    {
        return QVariantMap::value(key, fallback);
    }

    // The default of the key; KeyNotFoundException when it has none.
    QVariant defaultValue(const QString& key);
    void setDefault(const QString& key, const QVariant& value);
    bool hasDefault(const QString& key) const { return mDefaults && mDefaults->contains(key); }

    // Creates the empty defaults dictionary on first need and then calls createDefaults(), once
    // per instance, so that a subclass can fill it with setDefault().
    void assureDefaultsExist();

protected:
    virtual void createDefaults() {}

private:
    std::optional<QVariantMap> mDefaults;
};
