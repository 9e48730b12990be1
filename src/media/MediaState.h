#pragma once

#include "media/RemoteCommand.h"

#include <QString>
#include <QtGlobal>

// The logical transport state of a media provider: what the user last asked the transport to do,
// with the rate asked for. It is the requested mode, not the measured one. The state ids are the
// ids of the remote commands that produce them, so a state turns back into the command that
// restores it.
class MediaState
{
public:
    static constexpr qint64 TransportStop = 1;
    static constexpr qint64 TransportPause = 2;
    static constexpr qint64 TransportPlayForward = 10;
    static constexpr qint64 TransportFastForward = 11;
    static constexpr qint64 TransportCue = 15;
    static constexpr qint64 TransportPlayBackwards = 20;
    static constexpr qint64 TransportRewind = 21;
    static constexpr qint64 TransportReview = 25;

    // Any id is accepted; ids outside the table name an invalid state.
    MediaState(qint64 state, double rate);
    virtual ~MediaState() = default;
    MediaState(const MediaState&) = default;
    MediaState& operator=(const MediaState&) = default;

    virtual bool isBackwardState() const;
    virtual bool isForwardState() const;
    virtual bool isLoading() const;
    virtual bool isScanning() const;
    // Same id and exactly the same rate (no tolerance).
    virtual bool matches(const MediaState& other) const;
    // The command that brings the transport back to this state.
    virtual RemoteCommand restoreCommand() const;
    virtual QString toString() const;

    qint64 logicalState() const { return mLogicalState; }
    void setLogicalState(qint64 state) { mLogicalState = state; }
    double rate() const { return mRate; }

private:
    QString mLoadMessage;
    qint64 mLoadState = 0;
    qint64 mLogicalState;
    double mRate;
};
