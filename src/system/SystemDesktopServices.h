#pragma once

#include "system/DesktopServices.h"

#include <QDBusConnection>

#include <optional>

// The desktop reached the freedesktop way: the file manager through the session bus
// (org.freedesktop.FileManager1.ShowItems, asked without waiting for the reply, so a slow or
// hung file manager never holds up the window), links and folders through QDesktopServices.
class SystemDesktopServices final : public DesktopServices
{
public:
    // How long the file manager may take before the folder is opened instead.
    static constexpr int FileManagerTimeoutMs = 5000;

    // On the session bus of the moment.
    SystemDesktopServices() = default;
    // On the given bus (tests run their own).
    explicit SystemDesktopServices(const QDBusConnection& bus);

    void showItem(const QString& path, Done done) override;
    bool openUrl(const QUrl& url) override;

private:
    std::optional<QDBusConnection> mBus;
};
