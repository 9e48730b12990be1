/*
 * Shows a file in the file manager by a D-Bus call and opens links through Qt. The answer to
 * showItem comes through done: at once, before showItem returns, when there is no bus or
 * application, otherwise later from the event loop.
 */
#include "system/SystemDesktopServices.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>

SystemDesktopServices::SystemDesktopServices(const QDBusConnection& bus) : mBus(bus) {}

void SystemDesktopServices::showItem(const QString& path, Done done)
{
    QDBusConnection bus = mBus ? *mBus : QDBusConnection::sessionBus();
    QCoreApplication* app = QCoreApplication::instance();
    if (!bus.isConnected() || app == nullptr) {
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The interface takes a list of URIs, not paths, hence the file URL.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The application owns the watcher until the answer (or the time-out) comes.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, FileManagerTimeoutMs), app);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         // Deleted later, not here, because the watcher is still emitting this
                         // signal.
                         finished->deleteLater();
                         // A time-out also arrives as an error, so done gets false for it.
                         done(!finished->isError());
                     });
}

bool SystemDesktopServices::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
