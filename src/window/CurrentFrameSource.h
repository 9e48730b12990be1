#pragma once

#include "core/FileUtilities.h"
#include "timecode/TimeCode.h"

#include <QImage>
#include <QtGlobal>

// What saving the current video frame needs of the transcript window: the still of its current
// provider, the current media time with the window's timecode settings for the file name, and
// the document's file for the first folder offered. The window answers it itself; it is an
// interface so that the exporter's test can hand it any still (none, a plain colour) at any time,
// without media.
class CurrentFrameSource
{
public:
    virtual ~CurrentFrameSource() = default;

    // The frame at the provider's current time; a null image when it delivers none (no media,
    // audio only, an offline clock).
    virtual QImage getCurrentFrame() = 0;
    // The time of the label that names the frame on screen (the media time plus the media
    // reference's start offset, on the frame grid of the document's rate).
    virtual TimeCode getLabelTime() const = 0;
    virtual qint64 getFPS() const = 0;
    virtual bool getOmitFrames() const = 0;
    // The document's file; none for a document never saved.
    virtual FileUtilities::OptionalItem documentFile() const = 0;
};
