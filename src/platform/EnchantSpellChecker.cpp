/*
 * Wraps one Enchant broker and at most one dictionary, both held from construction to destruction.
 * Words go to Enchant as UTF-8 with their byte length. Without a dictionary every word passes as
 * correct, suggestions are empty and additions are dropped, so callers need no check of their own.
 */
#include "platform/EnchantSpellChecker.h"

#include <QLocale>

#include <enchant.h>

EnchantSpellChecker::EnchantSpellChecker(const QString& language) : mLanguage(language)
{
    mBroker = enchant_broker_init();
    if (mBroker == nullptr || language.isEmpty())
        return;
    const QByteArray tag = language.toUtf8();
    // A missing dictionary leaves mDict null, which is what isAvailable() reports.
    if (enchant_broker_dict_exists(mBroker, tag.constData()) != 0)
        mDict = enchant_broker_request_dict(mBroker, tag.constData());
}

EnchantSpellChecker::~EnchantSpellChecker()
{
    // The dictionary belongs to the broker, so it must be released first.
    if (mDict != nullptr)
        enchant_broker_free_dict(mBroker, mDict);
    if (mBroker != nullptr)
        enchant_broker_free(mBroker);
}

std::shared_ptr<EnchantSpellChecker> EnchantSpellChecker::forSession()
{
    // The fallback may be unavailable too; it is returned all the same, never null.
    auto checker = std::make_shared<EnchantSpellChecker>(QLocale::system().name());
    if (!checker->isAvailable())
        checker = std::make_shared<EnchantSpellChecker>(QStringLiteral("en_US"));
    return checker;
}

bool EnchantSpellChecker::check(const QString& word)
{
    if (mDict == nullptr || word.isEmpty())
        return true;
    const QByteArray utf8 = word.toUtf8();
    // Above 0: misspelt; below 0: the dictionary could not tell, which must not mark the word.
    return enchant_dict_check(mDict, utf8.constData(), utf8.size()) <= 0;
}

QStringList EnchantSpellChecker::suggest(const QString& word)
{
    QStringList result;
    if (mDict == nullptr || word.isEmpty())
        return result;
    const QByteArray utf8 = word.toUtf8();
    size_t count = 0;
    char** suggestions = enchant_dict_suggest(mDict, utf8.constData(), utf8.size(), &count);
    if (suggestions == nullptr)
        return result;
    for (size_t i = 0; i < count; ++i)
        result << QString::fromUtf8(suggestions[i]);
    // Enchant owns the array and its strings; they were copied into the result above.
    enchant_dict_free_string_list(mDict, suggestions);
    return result;
}

void EnchantSpellChecker::addToPersonal(const QString& word)
{
    if (mDict == nullptr || word.isEmpty())
        return;
    const QByteArray utf8 = word.toUtf8();
    enchant_dict_add(mDict, utf8.constData(), utf8.size());
}
