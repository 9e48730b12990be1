#pragma once

#include "system/DesktopServices.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace verbexa::test {

// A desktop that answers at once, as the test's functions say (by default it takes everything),
// so a test sees what the program asked of the file manager and the browser without starting
// either. Install it with DesktopServices::install.
class ScriptedDesktop final : public DesktopServices
{
public:
    // The file manager's answer to a request to show path.
    std::function<bool(const QString& path)> fileManager = [](const QString&) { return true; };
    // Whether a program took the link or folder.
    std::function<bool(const QUrl& url)> opener = [](const QUrl&) { return true; };

    void showItem(const QString& path, Done done) override { done(fileManager(path)); }
    bool openUrl(const QUrl& url) override { return opener(url); }
};

} // namespace verbexa::test
