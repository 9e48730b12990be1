#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// What the program asks of the desktop: to show a file in the file manager, and to open a link or
// a folder with the program the user chose for it. The desktop the program talks to is a
// process-wide hook: the system's (SystemDesktopServices) unless a test installs a recorder.
// Main thread only: answers arrive through its event loop.
class DesktopServices
{
public:
    // Whether the desktop took the request.
    using Done = std::function<void(bool taken)>;

    DesktopServices() = default;
    virtual ~DesktopServices() = default;
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // Asks the file manager to show path selected. Never waits for the file manager: done runs
    // once it answers (or at once, when there is no one to ask).
    virtual void showItem(const QString& path, Done done) = 0;
    // Opens url with the user's program for it: a folder in the file browser, a web page in the
    // browser. True when one took it.
    virtual bool openUrl(const QUrl& url) = 0;

    // Shows path selected in the file manager; when no file manager takes it, opens the folder
    // that holds it. done, when given, learns whether either worked. An exception that the
    // desktop throws before the call returns reaches the caller.
    static void reveal(const QString& path, Done done = {});
    // Opens url on the installed desktop.
    static bool open(const QUrl& url);

    static std::shared_ptr<DesktopServices> installed();
    // Puts services in place of the system's; nullptr puts the system's back.
    static void install(std::shared_ptr<DesktopServices> services);
    static void reset();
};
