#pragma once

#include "timecode/TimeCode.h"

#include <vector>

class MediaProvider;

// What the still-frame series reads of the transcript window it was opened from; the window
// implements it.
class TimeSeriesWindow
{
public:
    virtual ~TimeSeriesWindow() = default;

    // The document's timecode rate and omit-frames setting.
    virtual qint64 getFPS() const = 0;
    virtual bool getOmitFrames() const = 0;
    // Every timecode of the transcript in time order, one entry per occurrence.
    virtual std::vector<TimeCode> getTranscriptTimeCodes() = 0;
    // The media provider of the window's media pane.
    virtual MediaProvider& getCurrentProvider() = 0;
};
