#include "core/CoreAlert.h"

#include <QtGlobal>

namespace {
CoreAlert::Presenter& presenter()
{
    static CoreAlert::Presenter sPresenter;
    return sPresenter;
}
} // namespace

void CoreAlert::setPresenter(Presenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

void CoreAlert::show(const Alert& alert)
{
    if (presenter()) {
        presenter()(alert);
        return;
    }
    qWarning("%s: %s %s", qUtf8Printable(alert.title), qUtf8Printable(alert.message),
             qUtf8Printable(alert.explanation));
}
