/*
 * Presents the wall clock as a medium whose position can be read. The constructor puts a message
 * and an icon on the canvas, if there is one, and then fills in the attributes.
 */
#include "media/OfflineClockProvider.h"

#include "media/MediaIcons.h"

OfflineClockProvider::OfflineClockProvider(std::shared_ptr<MediaReference> media, MovieMessageCanvas* canvas)
    : MediaProvider(std::move(media)), messageCanvas(canvas)
{
    if (MovieMessageCanvas* target = messageCanvas.get()) {
        target->setMessage(QStringLiteral("Using time of day\n(24 hour clock)"));
        target->setIcon(MediaIcons::named(QStringLiteral("mediaTimerIcon")));
        target->setCanvasVisible(true);
    }
    updateAttributes();
}

TimeCode OfflineClockProvider::rawCurrentTime()
{
    const QTime now = clock().timeOfDay();
    // Whole seconds at base 1: 13:05:09 gives 46800 + 300 + 9 = 47109.
    return TimeCode(qint64(now.hour()) * 3600 + now.minute() * 60 + now.second(), 1);
}

TimeCode OfflineClockProvider::rawEndTime()
{
    return TimeCode(86'400, 1);
}

TimeCode OfflineClockProvider::rawStartTime()
{
    // The stored start is overwritten as well, so a value kept there earlier does not survive the
    // call.
    mStartTime = TimeCode(0, 1);
    return TimeCode(0, 1);
}

void OfflineClockProvider::updateAttributes()
{
    MediaAttributes& record = mutableAttrs();
    record.provider = QStringLiteral("Clock");
    record.canGetPosition = true;
    setIcons(MediaIcons::named(QStringLiteral("clock_icon")), QImage());
}
