/*
 * Calls the installed sound function, or writes a debug entry when there is none.
 */
#include "media/SystemBeep.h"

#include "core/Logger.h"
#include "system/ProcessHook.h"

namespace {
ProcessHook<std::function<void()>>& beeper()
{
    static ProcessHook<std::function<void()>> hook;
    return hook;
}
} // namespace

namespace SystemBeep {

void setBeeper(std::function<void()> function)
{
    beeper().install(std::move(function));
}

void beep()
{
    // The call runs on a local copy, which stays valid even if the function installs another.
    if (const std::function<void()> sound = beeper().get()) {
        sound();
    } else {
        Logger::debug(QStringLiteral("media"), QStringLiteral("beep"));
    }
}

} // namespace SystemBeep
