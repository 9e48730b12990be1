/*
 * Cuts a tick count into clock fields by integer division and pads each to two digits, signing
 * every field separately.
 */
#include "mediapane/MediaGlobals.h"

namespace {

QString twoDigits(qint64 value)
{
    QString text = QString::number(value < 0 ? -value : value);
    while (text.size() < 2)
        text.prepend(QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + text : text;
}

} // namespace

QString MediaGlobals::toSMPTE(qint64 ticks)
{
    // For example, -620 ticks give frames -31 % 30 = -1, so 00:00:-01.-01.
    const qint64 frames = (ticks / 20) % 30;
    const qint64 seconds = (ticks / 600) % 60;
    const qint64 minutes = (ticks / 36000) % 60;
    const qint64 hours = ticks / 2160000;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds) +
           QLatin1Char('.') + twoDigits(frames);
}
