#pragma once

#include <QImage>
#include <QString>

// The pictures the providers show, by name: "clock_icon" (16 x 16), "mediaTimerIcon",
// "mediaStopwatchIcon", "mediaUndefinedIcon" and "mediaAudioIcon" (48 x 48). Drawn once and kept; an unknown
// name gives a null image.
namespace MediaIcons {

QImage named(const QString& name);

} // namespace MediaIcons
