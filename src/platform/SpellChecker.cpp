/*
 * Decides which checker the program gets: an installed one comes first, else the session's, which
 * is built on first need and then shared by later callers.
 */
#include "platform/SpellChecker.h"

#include "platform/EnchantSpellChecker.h"
#include "system/ProcessHook.h"

#include <mutex>

namespace {

ProcessHook<std::shared_ptr<SpellChecker>>& installedChecker()
{
    static ProcessHook<std::shared_ptr<SpellChecker>> hook;
    return hook;
}

std::shared_ptr<SpellChecker> sessionChecker()
{
    static std::once_flag once;
    static std::shared_ptr<SpellChecker> checker;
    // A null result is kept as well: later calls do not try again.
    std::call_once(once, [] { checker = EnchantSpellChecker::forSession(); });
    return checker;
}

} // namespace

std::shared_ptr<SpellChecker> SpellChecker::current()
{
    if (auto checker = installedChecker().get())
        return checker;
    return sessionChecker();
}

void SpellChecker::install(std::shared_ptr<SpellChecker> checker)
{
    installedChecker().install(std::move(checker));
}
