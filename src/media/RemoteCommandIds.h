#pragma once

#include <QtGlobal>

// The ids of the remote commands. A command travels as a small integer from shortcuts, foot
// pedals and on-screen buttons to whoever executes it; the transport states reuse the ids of the
// commands that produce them, so a state can always be replayed as a command.
namespace RemoteCommandIds {

// What a shortcut or a pedal holds before a command is chosen for it: nothing is done.
constexpr qint64 NoCommand = 0;
constexpr qint64 Stop = 1;
constexpr qint64 Pause = 2;
constexpr qint64 TogglePauseAndPlay = 3;
constexpr qint64 SkipBackToggleCombination = 4;
constexpr qint64 SkipBack = 5;
constexpr qint64 InsertCurrentTime = 6;
constexpr qint64 PlayUntilReleased = 7;
constexpr qint64 SkipForward = 8;
constexpr qint64 Play = 10;
constexpr qint64 FastForward = 11;
constexpr qint64 AdvanceOneFrame = 12;
constexpr qint64 PlayAtCustomRate = 13;
constexpr qint64 JumpToEnd = 14;
constexpr qint64 Cue = 15;
constexpr qint64 PlayBackwards = 20;
constexpr qint64 Rewind = 21;
constexpr qint64 RewindOneFrame = 22;
constexpr qint64 PlayBackwardsAtCustomRate = 23;
constexpr qint64 JumpToBeginning = 24;
constexpr qint64 Review = 25;
constexpr qint64 SetSize = 30;
constexpr qint64 SetPlayRate = 31;
constexpr qint64 SetVolume = 32;
constexpr qint64 ChangePlayRate = 40;
constexpr qint64 ChangeVolume = 41;
constexpr qint64 Mute = 42;
constexpr qint64 InsertSnippet = 50;
constexpr qint64 SelectSnippet = 51;
constexpr qint64 SelectNextTimecode = 60;
constexpr qint64 SelectPreviousTimecode = 61;
constexpr qint64 GoToNextTimecode = 62;
constexpr qint64 GoToPreviousTimecode = 63;

} // namespace RemoteCommandIds
