#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class RemoteCommand;
class VX_Shortcut;
class WindowCommandTarget;

// Runs the remote commands that reach a transcript window from its shortcuts: the window's own
// (insert the time, snippets, the steps between timecodes, the media column's size) on the window,
// every other one on its media pane. Counts the presses of a skip back that come in quick
// succession, so that each one goes further back.
class WindowRemoteCommands
{
public:
    // The target belongs to the window and outlives its commands.
    explicit WindowRemoteCommands(WindowCommandTarget& target) : mTarget(target) {}

    void doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut);
    void doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut);
    void processSkipback(RemoteCommand& command);
    void doRemoteCommand(RemoteCommand command);
    void doRemoteCommandRelease(const RemoteCommand& command);
    bool checkForShortcut(const QString& key, qint64 keyCode) const;
    qint64 skipCount() const { return mSkipCount; }

private:
    WindowCommandTarget& mTarget;
    qint64 mLastSkipback = 0;
    qint64 mSkipCount = 0;
};
