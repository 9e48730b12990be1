#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class RemoteCommand;
class VX_Shortcut;
class WindowCommandTarget;
struct TranscriptWindowContext;

// Runs the remote commands that reach a transcript window from its shortcuts: the window's own
// (insert the time, snippets, the steps between timecodes, the media column's size) on the window,
// every other one on its current media pane. Counts the presses of a skip back that come in quick
// succession, so that each one goes further back.
class WindowRemoteCommands
{
public:
    // The context and the target belong to the window and outlive its commands.
    WindowRemoteCommands(TranscriptWindowContext& context, WindowCommandTarget& target)
        : mContext(context), mTarget(target)
    {
    }

    void doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut);
    void doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut);
    void processSkipback(RemoteCommand& command);
    void doRemoteCommand(RemoteCommand command);
    void doRemoteCommandRelease(const RemoteCommand& command);
    bool checkForShortcut(const QString& key, qint64 keyCode) const;
    qint64 skipCount() const { return mSkipCount; }

private:
    TranscriptWindowContext& mContext;
    WindowCommandTarget& mTarget;
    qint64 mLastSkipback = 0;
    qint64 mSkipCount = 0;
};
