#include "core/DialogResponder.h"

#include "core/Logger.h"

namespace {
std::shared_ptr<DialogResponder>& installedResponder()
{
    static std::shared_ptr<DialogResponder> responder;
    return responder;
}
} // namespace

void DialogResponder::install(std::shared_ptr<DialogResponder> responder)
{
    installedResponder() = std::move(responder);
}

std::shared_ptr<DialogResponder> DialogResponder::installed()
{
    return installedResponder();
}

DialogAnswer DialogResponder::ask(const DialogRequest& request)
{
    if (auto responder = installedResponder())
        return responder->respond(request);
    Logger::warning(QStringLiteral("dialogs"),
                    QStringLiteral("No dialog can be shown; treated as cancelled: ") + request.title +
                        QStringLiteral(" / ") + request.message);
    return DialogAnswer::closed();
}

DialogResponder::Scope::Scope(std::shared_ptr<DialogResponder> responder) : mPrevious(installedResponder())
{
    installedResponder() = std::move(responder);
}

DialogResponder::Scope::~Scope()
{
    installedResponder() = std::move(mPrevious);
}
