#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Writes still frames as JPEG files, for the current-frame export and the still-frame series
// alike: at quality 80, each through a temporary file in the target's folder that is renamed into
// place only when it is complete, so a failed write leaves no half file and the rename replaces a
// link of that name rather than writing through it.
namespace StillFrameWriter {

constexpr int kQuality = 80;

// True when the picture was written to the path; otherwise false with *error saying why.
bool writeJpeg(const QImage& picture, const QString& path, QString* error = nullptr);

} // namespace StillFrameWriter
