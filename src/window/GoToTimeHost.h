#pragma once

#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <memory>
#include <optional>
#include <utility>

class QWidget;
class TranscriptDOM;

// What "Go to Time..." needs of the transcript window: the label of the media time it starts from, the
// timecode index brought up to date, the document's formatter, and the two moves it makes with
// the chosen time. The window answers it itself; it is an interface so that the dialog's test can
// record the seek, the scroll and the parse it asks for without a window and a media pane.
class GoToTimeHost
{
public:
    virtual ~GoToTimeHost() = default;

    // The window the dialog belongs to; may be null.
    virtual QWidget* dialogParent() = 0;
    // The time of the label that names what the media shows now (the frame on screen), on the
    // clock that adds the media reference's start offset to the media's own.
    virtual TimeCode getLabelTime() const = 0;
    // Waits for a running parse and parses again when the index is stale.
    virtual void updateDOM() = 0;
    // The index as last built; null when none was built yet.
    virtual std::shared_ptr<const TranscriptDOM> currentDOM() const = 0;
    virtual TimeCodeFormatter getTimeCodeFormatter() const = 0;
    // Where the media's timeline starts and ends, on the same clock; none while that is not known.
    virtual std::optional<std::pair<TimeCode, TimeCode>> mediaRange() const { return std::nullopt; }
    // Seeks the media to the transcript time.
    virtual void setCurrentTime(const TimeCode& time) = 0;
    // Selects the timecode closest to the time and scrolls it into view.
    virtual void scrollFieldTo(const TimeCode& time) = 0;
};
