#pragma once

#include "timecode/TimeCode.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// What the current media provider can do and what the loaded medium is. The provider fills it in
// its updateAttributes; everybody else only reads it, and takes it afresh from the provider each
// time, since a provider may replace the record by a new one.
class MediaAttributes
{
public:
    // The provider name of a record that no provider has filled.
    static const QString kUnknownProvider;

    MediaAttributes() = default;
    virtual ~MediaAttributes() = default;
    MediaAttributes(const MediaAttributes&) = default;
    MediaAttributes& operator=(const MediaAttributes&) = default;

    QString audioFormat = QStringLiteral("Unknown");
    qint64 audioHertz = 0;
    double audioRate = 0.0;
    bool canFastForward = false;
    bool canGetPosition = false;
    bool canGetVideoFrame = false;
    bool canLockPitch = false;
    bool canPause = false;
    bool canPlay = false;
    bool canPlayBackwards = false;
    bool canPlayVariableRate = false;
    bool canRewind = false;
    bool canSetPosition = false;
    bool canStep = false;
    bool canStepBack = false;
    bool canStop = false;
    qint64 dataSize = 0;
    qint64 embeddedFrameRate = -1;
    // The display name of the timecode track's own rate when no frame-rate code counts it (a
    // transcript cannot take it; embeddedFrameRate is then -1); empty otherwise.
    QString embeddedRateNotHeld;
    QString embeddedSourceName;
    std::optional<TimeCode> embeddedStartTime;
    // Text or integer values under display names.
    QVariantMap extraAttributes;
    double fastPlayRate = 3.0;
    bool hasAudio = false;
    bool hasEmbeddedTimecode = false;
    bool hasPreciseTiming = true;
    bool hasVideo = false;
    qint64 height = 0;
    QString provider = kUnknownProvider;
    // Seconds of an emulated step; 0 means one frame at the transcript's frame rate.
    double stepSize = 1.0;
    QString videoFormat = QStringLiteral("Unknown");
    double videoFrameRate = 0.0;
    double videoRate = 0.0;
    qint64 width = 0;
};
