/*
 * Keeps the current responder in one process-wide hook and sends requests to it. Nested scopes
 * must end in reverse order, because each puts back the responder it found when it began.
 */
#include "core/DialogResponder.h"

#include "core/Logger.h"
#include "system/ProcessHook.h"

namespace {
ProcessHook<std::shared_ptr<DialogResponder>>& installedResponder()
{
    static ProcessHook<std::shared_ptr<DialogResponder>> hook;
    return hook;
}
} // namespace

void DialogResponder::install(std::shared_ptr<DialogResponder> responder)
{
    installedResponder().install(std::move(responder));
}

std::shared_ptr<DialogResponder> DialogResponder::installed()
{
    return installedResponder().get();
}

DialogAnswer DialogResponder::ask(const DialogRequest& request)
{
    // The local shared pointer keeps the responder alive until its dialog ends, even if another is
    // installed meanwhile.
    if (auto responder = installedResponder().get())
        return responder->respond(request);
    Logger::warning(QStringLiteral("dialogs"),
                    QStringLiteral("No dialog can be shown; treated as cancelled: ") + request.title +
                        QStringLiteral(" / ") + request.message);
    return DialogAnswer::closed();
}

// The previous responder is saved in the initialiser, before the body replaces it.
DialogResponder::Scope::Scope(std::shared_ptr<DialogResponder> responder)
    : mPrevious(installedResponder().get())
{
    installedResponder().install(std::move(responder));
}

DialogResponder::Scope::~Scope()
{
    installedResponder().install(std::move(mPrevious));
}
