#pragma once

#include "ScriptedDialogResponder.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>

namespace verbexa::test {

// Installs a scripted responder for one test and removes it afterwards.
struct ScriptedDialogs
{
    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope{responder};
};

// Runs action on the first top-level widget of type T that becomes visible, from the event loop
// of a modal dialog; gives up after timeoutMs. Returns a flag that tells whether it ran.
template <class T> std::shared_ptr<bool> whenShown(std::function<void(T*)> action, int timeoutMs = 5000);

// Non-template part of whenShown.
void pollForWidget(std::function<bool()> tryOnce, int timeoutMs);

template <class T> std::shared_ptr<bool> whenShown(std::function<void(T*)> action, int timeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    pollForWidget(
        [ran, action]() {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) {
                    *ran = true;
                    action(t);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return ran;
}

} // namespace verbexa::test
