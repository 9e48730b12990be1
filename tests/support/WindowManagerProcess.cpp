#include "WindowManagerProcess.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>

namespace verbexa::test {

WindowManagerProcess::WindowManagerProcess(const QStringList& arguments, int deadlineMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (program.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mProcess.start(program, QStringList{QStringLiteral("--sm-disable")} + arguments);
    if (!mProcess.waitForStarted(deadlineMs))
        return;
    // It has taken over the screen once it names its own window on the root window; a window
    // shown before then may stay unframed.
    const auto managing = [this] {
        QProcess query;
        query.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        query.waitForFinished();
        return !running() || query.readAllStandardOutput().contains("window id #");
    };
    if (!waitUntil(managing, deadlineMs) || !running())
        return;
    // A window mapped while it is still setting up may be left unframed: the probe is shown again
    // until it is framed.
    QDeadlineTimer deadline(deadlineMs);
    while (!mFramesWindows && running() && !deadline.hasExpired()) {
        QWidget probe;
        probe.resize(100, 100);
        probe.show();
        mFramesWindows = waitUntil([&] { return !running() || probe.frameGeometry().size() != probe.size(); },
                                   std::min<qint64>(ProbeRetryMs, deadline.remainingTime())) &&
                         running();
    }
}

WindowManagerProcess::~WindowManagerProcess()
{
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.terminate();
        if (!mProcess.waitForFinished(5000))
            mProcess.kill();
        mProcess.waitForFinished();
    }
}

} // namespace verbexa::test
