#pragma once

#include <QProcess>
#include <QStringList>

namespace verbexa::test {

// A window manager (openbox) on the test's X server for the life of the object. It is made only
// where the test runs on the X platform and openbox is there to run.
class WindowManagerProcess
{
public:
    // Starts it and waits (up to the deadline) until it frames a window: a window shown before it
    // has taken over the screen would be framed late. `arguments` are openbox's own (such as
    // "--config-file" and a file).
    explicit WindowManagerProcess(const QStringList& arguments = {}, int deadlineMs = 60000);
    ~WindowManagerProcess();
    WindowManagerProcess(const WindowManagerProcess&) = delete;
    WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

    bool running() const { return mProcess.state() == QProcess::Running; }
    // Whether it framed the probe window before the deadline.
    bool framesWindows() const { return mFramesWindows; }

private:
    static constexpr int ProbeRetryMs = 3000;
    QProcess mProcess;
    bool mFramesWindows = false;
};

} // namespace verbexa::test
