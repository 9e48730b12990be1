#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Checks the spelling of single words in one language.
//
// current() is a process-wide hook: the program uses the dictionary of the session's language
// (Enchant, with the dictionaries installed on the system), tests install a checker of their
// choosing. A checker is used on the main thread only.
class SpellChecker
{
public:
    virtual ~SpellChecker() = default;

    // Whether a dictionary is at hand; without one every word counts as correct.
    virtual bool isAvailable() const = 0;
    // The language of the dictionary ("en_US"), empty without one.
    virtual QString language() const = 0;
    // Whether the word is spelt right (or no dictionary is at hand).
    virtual bool check(const QString& word) = 0;
    // Spellings the dictionary offers for a misspelt word, best first; empty when it has none.
    virtual QStringList suggest(const QString& word) = 0;
    // Takes the word into the user's own word list, so that it counts as correct from now on.
    virtual void addToPersonal(const QString& word) = 0;

    // The checker in force: the installed one, else the session's (made on first use).
    static std::shared_ptr<SpellChecker> current();
    // Installs a checker; null puts the session's back.
    static void install(std::shared_ptr<SpellChecker> checker);
};
