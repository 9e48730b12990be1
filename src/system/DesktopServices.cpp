#include "system/DesktopServices.h"

#include "system/ProcessHook.h"
#include "system/SystemDesktopServices.h"

#include <QFileInfo>

namespace {

ProcessHook<std::shared_ptr<DesktopServices>>& hook()
{
    static ProcessHook<std::shared_ptr<DesktopServices>> instance;
    return instance;
}

} // namespace

void DesktopServices::reveal(const QString& path, Done done)
{
    const std::shared_ptr<DesktopServices> services = installed();
    // The folder is worked out now: the file may be gone by the time the file manager answers.
    const QString folder = QFileInfo(path).absolutePath();
    services->showItem(path, [services, folder, done = std::move(done)](bool shown) {
        if (!shown)
            shown = services->openUrl(QUrl::fromLocalFile(folder));
        if (done)
            done(shown);
    });
}

bool DesktopServices::open(const QUrl& url)
{
    return installed()->openUrl(url);
}

std::shared_ptr<DesktopServices> DesktopServices::installed()
{
    if (std::shared_ptr<DesktopServices> services = hook().get())
        return services;
    // Made on first use, not at start-up: the session bus wants the application object first.
    static const std::shared_ptr<DesktopServices> system = std::make_shared<SystemDesktopServices>();
    return system;
}

void DesktopServices::install(std::shared_ptr<DesktopServices> services)
{
    hook().install(std::move(services));
}

void DesktopServices::reset()
{
    hook().reset();
}
