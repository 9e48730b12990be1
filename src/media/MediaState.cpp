/*
 * Answers questions about a transport state from its id and turns it back into a command or a
 * display name. Direction is carried by the id, not by the sign of the rate, so the direction and
 * scan tests never look at the rate. Stop, Pause and unknown ids are neither forward nor backward,
 * so a false answer from one direction test does not imply the other.
 */
#include "media/MediaState.h"

#include "media/RemoteCommandIds.h"

MediaState::MediaState(qint64 state, double rate) : mLogicalState(state), mRate(rate) {}

bool MediaState::isBackwardState() const
{
    return mLogicalState == TransportPlayBackwards || mLogicalState == TransportRewind ||
           mLogicalState == TransportReview;
}

bool MediaState::isForwardState() const
{
    return mLogicalState == TransportPlayForward || mLogicalState == TransportFastForward ||
           mLogicalState == TransportCue;
}

bool MediaState::isLoading() const
{
    return mLoadState != 0;
}

bool MediaState::isScanning() const
{
    // Both directions count; playing at a custom rate, however fast, does not.
    return mLogicalState == TransportFastForward || mLogicalState == TransportCue ||
           mLogicalState == TransportRewind || mLogicalState == TransportReview;
}

bool MediaState::matches(const MediaState& other) const
{
    // A rate that is not a number equals nothing, itself included, so such a state never matches
    // even its own copy.
    return mLogicalState == other.mLogicalState && mRate == other.mRate;
}

RemoteCommand MediaState::restoreCommand() const
{
    switch (mLogicalState) {
    case TransportPlayForward:
        // Normal speed has a command without parameters; another rate needs the custom command to
        // carry it. State 10 at 1.5 gives PlayAtCustomRate with 1.5.
        if (mRate == 1.0) {
            return RemoteCommand(RemoteCommandIds::Play);
        } else {
            RemoteCommand command(RemoteCommandIds::PlayAtCustomRate);
            command.addParam(mRate);
            return command;
        }
    case TransportPlayBackwards:
        // Compared with positive 1.0 because the id already says backwards; a rate of -1.0 would
        // take the custom command.
        if (mRate == 1.0) {
            return RemoteCommand(RemoteCommandIds::PlayBackwards);
        } else {
            RemoteCommand command(RemoteCommandIds::PlayBackwardsAtCustomRate);
            command.addParam(mRate);
            return command;
        }
    case TransportCue:
    case TransportReview: {
        // The state id serves as the command id here, with the rate added: Cue at 2.0 becomes
        // command 15 with 2.0.
        RemoteCommand command(mLogicalState);
        command.addParam(mRate);
        return command;
    }
    default:
        // Stop, Pause, Fast Forward and Rewind replay without a rate; an unknown id is handed on
        // as it is and the executor answers it with a beep.
        return RemoteCommand(mLogicalState);
    }
}

QString MediaState::toString() const
{
    QString name;
    switch (mLogicalState) {
    case TransportStop:
        name = QStringLiteral("Stop");
        break;
    case TransportPause:
        name = QStringLiteral("Pause");
        break;
    case TransportPlayForward:
        name = QStringLiteral("Play Forward");
        break;
    case TransportFastForward:
        name = QStringLiteral("Fast Forward");
        break;
    case TransportCue:
        name = QStringLiteral("Cue (Alt-click to Fast Forward)");
        break;
    case TransportPlayBackwards:
        name = QStringLiteral("Play Backwards");
        break;
    case TransportRewind:
        name = QStringLiteral("Rewind");
        break;
    case TransportReview:
        name = QStringLiteral("Review (Alt-click to Rewind)");
        break;
    default:
        // Keeps the number readable for an id outside the table: 7 gives "INVALID LOGICAL STATE:
        // 7".
        name = QStringLiteral("INVALID LOGICAL STATE: ") + QString::number(mLogicalState);
        break;
    }
    if (mLoadState != 0) {
        name += QStringLiteral(" (") + mLoadMessage + QStringLiteral(")");
    }
    return name;
}
