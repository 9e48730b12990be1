/*
 * Hands out the installed preferences or, while the hook holds null, a default set created on
 * first use and never loaded from a file.
 */
#include "settings/InstalledPreferences.h"

#include "settings/AppPreferences.h"
#include "system/ProcessHook.h"

#include <memory>

namespace {

ProcessHook<AppPreferences*>& installed()
{
    static ProcessHook<AppPreferences*> hook(nullptr);
    return hook;
}

std::unique_ptr<AppPreferences>& fallback()
{
    static std::unique_ptr<AppPreferences> preferences;
    // Static, so it is registered once. After the reset runs, a reference to the default set
    // obtained earlier is dangling.
    static ProcessStateReset fresh([] { preferences.reset(); });
    return preferences;
}

} // namespace

AppPreferences& InstalledPreferences::get()
{
    if (AppPreferences* preferences = installed().get())
        return *preferences;
    std::unique_ptr<AppPreferences>& preferences = fallback();
    if (!preferences)
        preferences = std::make_unique<AppPreferences>();
    return *preferences;
}

void InstalledPreferences::install(AppPreferences* preferences)
{
    installed().install(preferences);
}
