#pragma once

#include "platform/SpellChecker.h"

#include <memory>

struct str_enchant_broker;
struct str_enchant_dict;

// A spell checker on an Enchant 2 dictionary (Hunspell's, as the system has installed them).
class EnchantSpellChecker : public SpellChecker
{
public:
    // The dictionary of the language ("en_US"); without one the checker is not available.
    explicit EnchantSpellChecker(const QString& language);
    ~EnchantSpellChecker() override;
    EnchantSpellChecker(const EnchantSpellChecker&) = delete;
    EnchantSpellChecker& operator=(const EnchantSpellChecker&) = delete;

    // The session's language from the locale, else American English when the system has no
    // dictionary for it.
    static std::shared_ptr<EnchantSpellChecker> forSession();

    bool isAvailable() const override { return mDict != nullptr; }
    QString language() const override { return mDict != nullptr ? mLanguage : QString(); }
    bool check(const QString& word) override;
    QStringList suggest(const QString& word) override;
    void addToPersonal(const QString& word) override;

private:
    str_enchant_broker* mBroker = nullptr;
    str_enchant_dict* mDict = nullptr;
    QString mLanguage;
};
