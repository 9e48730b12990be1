#include "window/WindowRemoteCommands.h"

#include "commands/ShortcutManager.h"
#include "commands/VX_Shortcut.h"
#include "media/RemoteCommand.h"
#include "media/RemoteCommandIds.h"
#include "mediapane/MediaContainer.h"
#include "shortcutui/ShortcutUiServices.h"
#include "system/TickClock.h"
#include "window/SnippetInsertion.h"
#include "window/TranscriptWindow.h"

void WindowRemoteCommands::doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    if (!shortcut)
        return;
    RemoteCommand command = shortcut->getCommand();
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
    if (ticks - mLastSkipback < 45)
        ++mSkipCount;
    else
        mSkipCount = 1;
    command.setParam(1, mSkipCount);
    mLastSkipback = ticks;
}

void WindowRemoteCommands::doRemoteCommand(RemoteCommand command)
{
    switch (command.getCommand()) {
    case RemoteCommandIds::InsertCurrentTime:
        mWindow.insertCurrentTime();
        return;
    case RemoteCommandIds::SetSize:
        mWindow.setMediaSize(command.getParam(0).toString());
        return;
    case RemoteCommandIds::InsertSnippet:
        mWindow.insertSnippet(command.getParam(0).toString(), command.getParam(1).toString());
        return;
    case RemoteCommandIds::SelectSnippet:
        mWindow.snippets().doInsertSnippet();
        return;
    case RemoteCommandIds::SelectNextTimecode:
        mWindow.selectNextPrevTime(true);
        return;
    case RemoteCommandIds::SelectPreviousTimecode:
        mWindow.selectNextPrevTime(false);
        return;
    case RemoteCommandIds::GoToNextTimecode:
        mWindow.goNextPrevTime(true);
        return;
    case RemoteCommandIds::GoToPreviousTimecode:
        mWindow.goNextPrevTime(false);
        return;
    default:
        if (mWindow.mediaContainer())
            mWindow.mediaContainer()->doRemoteCommand(command);
    }
}

void WindowRemoteCommands::doRemoteCommandRelease(const RemoteCommand& command)
{
    if (mWindow.mediaContainer())
        mWindow.mediaContainer()->doRemoteCommandRelease(command);
}

bool WindowRemoteCommands::checkForShortcut(const QString& key, qint64 keyCode) const
{
    const ShortcutManager* manager = ShortcutUiServices::manager();
    if (!manager || !manager->enabled())
        return false;
    return manager->getShortcut(key, keyCode) != nullptr;
}
