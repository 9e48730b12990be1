#include "platform/KeyboardLayout.h"

#include "platform/XkbKeyboardLayout.h"
#include "system/ProcessHook.h"

#include <mutex>

namespace {

ProcessHook<std::shared_ptr<KeyboardLayout>>& installedLayout()
{
    static ProcessHook<std::shared_ptr<KeyboardLayout>> hook;
    return hook;
}

std::shared_ptr<KeyboardLayout> sessionLayout()
{
    static std::once_flag once;
    static std::shared_ptr<KeyboardLayout> layout;
    std::call_once(once,
                   [] { layout = std::make_shared<XkbKeyboardLayout>(XkbKeyboardLayout::sessionNames()); });
    return layout;
}

} // namespace

std::shared_ptr<KeyboardLayout> KeyboardLayout::current()
{
    if (auto layout = installedLayout().get())
        return layout;
    return sessionLayout();
}

void KeyboardLayout::install(std::shared_ptr<KeyboardLayout> layout)
{
    installedLayout().install(std::move(layout));
}
