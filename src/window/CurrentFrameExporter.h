#pragma once

#include "timecode/TimeCode.h"

#include <QString>
#include <QtGlobal>

class CurrentFrameSource;

// File > Save Current Frame as JPEG...: the frame shown at the moment of the command, saved as a
// JPEG file at quality 80 under a name made from the current timecode.
namespace CurrentFrameExporter {

inline const QString kErrorMessage = QStringLiteral("Could not export the current frame.");
inline const QString kErrorTitle = QStringLiteral("Error Exporting Frame");

// "Frame " + the time at the rate (no source name, "." before the frames, ";" at drop-frame
// rates) + ".jpg", with every ":" turned into "-". Only the time goes into the name: a source
// name comes from the media's own data and could carry a path.
QString frameFileName(const TimeCode& time, qint64 rate, bool omitFrames);

// The folder the save dialog starts in: that of the last frame saved, else of the document, else
// of the last document saved; empty when none is known.
QString initialFolder(const CurrentFrameSource& source);

// The whole command. The still is taken before the dialog opens, so media that keeps playing
// meanwhile does not change it. Without a still, or when it cannot be written, the one error
// message is shown; Cancel in the dialog is silent. True when a file was written.
bool exportCurrentFrame(CurrentFrameSource& source);

} // namespace CurrentFrameExporter
