/*
 * Turns a shortcut into its remote command and routes it: eight commands go to the window's
 * target, the others to whichever media pane the context holds at that moment, or nowhere if it
 * holds none. Releases go straight to the pane.
 */
#include "window/WindowRemoteCommands.h"

#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "media/RemoteCommand.h"
#include "media/RemoteCommandIds.h"
#include "mediapane/MediaContainer.h"
#include "shortcutui/ShortcutUiServices.h"
#include "system/TickClock.h"
#include "window/TranscriptWindowContext.h"
#include "window/WindowCommandTarget.h"

void WindowRemoteCommands::doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    if (!shortcut)
        return;
    RemoteCommand command = shortcut->getCommand();
    // The count has to be written into the command before it is moved on.
    if (command.getCommand() == RemoteCommandIds::SkipBackToggleCombination)
        processSkipback(command);
    doRemoteCommand(std::move(command));
}

void WindowRemoteCommands::doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    if (shortcut)
        doRemoteCommandRelease(shortcut->getCommand());
}

void WindowRemoteCommands::processSkipback(RemoteCommand& command)
{
    const qint64 ticks = TickClock::sixtieths();
    // The limit is 45 sixtieths, or 0.75 seconds, since the previous press. Presses at ticks 100,
    // 130 and 160 count 1, 2 and 3; one at 205 comes exactly 45 later and starts again at 1.
    if (ticks - mLastSkipback < 45)
        ++mSkipCount;
    else
        mSkipCount = 1;
    command.setParam(1, mSkipCount);
    // Renewed by every press, so a series lasts as long as no single gap reaches the limit.
    mLastSkipback = ticks;
}

void WindowRemoteCommands::doRemoteCommand(RemoteCommand command)
{
    switch (command.getCommand()) {
    case RemoteCommandIds::InsertCurrentTime:
        mTarget.insertCurrentTime();
        return;
    case RemoteCommandIds::SetSize:
        mTarget.setMediaSize(command.getParam(0).toString());
        return;
    case RemoteCommandIds::InsertSnippet:
        mTarget.insertSnippet(command.getParam(0).toString(), command.getParam(1).toString());
        return;
    case RemoteCommandIds::SelectSnippet:
        mTarget.selectSnippet();
        return;
    case RemoteCommandIds::SelectNextTimecode:
        mTarget.selectNextPrevTime(true);
        return;
    case RemoteCommandIds::SelectPreviousTimecode:
        mTarget.selectNextPrevTime(false);
        return;
    case RemoteCommandIds::GoToNextTimecode:
        mTarget.goNextPrevTime(true);
        return;
    case RemoteCommandIds::GoToPreviousTimecode:
        mTarget.goNextPrevTime(false);
        return;
    default:
        if (MediaContainer* pane = mContext.mediaPane)
            pane->doRemoteCommand(command);
    }
}

void WindowRemoteCommands::doRemoteCommandRelease(const RemoteCommand& command)
{
    if (MediaContainer* pane = mContext.mediaPane)
        pane->doRemoteCommandRelease(command);
}

bool WindowRemoteCommands::checkForShortcut(const QString& key, qint64 keyCode) const
{
    // Without a manager, or with shortcuts switched off, no key counts as a shortcut.
    const ShortcutManager* manager = ShortcutUiServices::manager();
    if (!manager || !manager->enabled())
        return false;
    return manager->getShortcut(key, keyCode) != nullptr;
}
