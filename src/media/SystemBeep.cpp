#include "media/SystemBeep.h"

#include "core/Logger.h"

namespace {
std::function<void()>& beeper()
{
    static std::function<void()> instance;
    return instance;
}
} // namespace

namespace SystemBeep {

void setBeeper(std::function<void()> function)
{
    beeper() = std::move(function);
}

void beep()
{
    if (beeper()) {
        beeper()();
    } else {
        Logger::debug(QStringLiteral("media"), QStringLiteral("beep"));
    }
}

} // namespace SystemBeep
