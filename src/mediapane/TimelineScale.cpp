/*
 * Maps times to pixel columns and back, and derives the tick spacing from that same mapping, so
 * ticks line up with markers placed through position().
 */
#include "mediapane/TimelineScale.h"

#include <cmath>

// For a width of 602 and a span of 6000 units, 3000 units after the start lie at round(600 * 0.5)
// + 1 = 301. An empty or negative span puts every time at x = 1.
qint64 TimelineScale::position(qint64 units) const
{
    const double span = double(mEnd - mStart);
    const double f = span > 0 ? double(units - mStart) / span : 0.0;
    return qint64(std::round(double(mWidth - 2) * f)) + 1;
}

qint64 TimelineScale::unitsAt(qint64 x) const
{
    // At a width of 2 the division below would be by zero, and below 2 the scale would run
    // backwards.
    if (mWidth <= 2)
        return mStart;
    return mStart + qint64(std::round(double(x - 1) / double(mWidth - 2) * double(mEnd - mStart)));
}

// Tests run from the finest step to the coarsest and the first match wins, so their order matters.
// A minute on 602 pixels gives 10 pixels per second: a tick every 2 s, every fifth one long.
TimelineScale::Spacing TimelineScale::spacing() const
{
    const qint64 origin = position(mStart);
    const qint64 perSecond = position(mStart + 600) - origin;
    const qint64 perMinute = position(mStart + 600 * 60) - origin;
    const qint64 perHour = position(mStart + 600 * 3600) - origin;
    if (perSecond > 16)
        return {1, 5};
    if (perSecond > 8)
        return {2, 5};
    if (perSecond > 3)
        return {5, 6};
    if (perMinute > 90)
        return {10, 6};
    if (perMinute > 60)
        return {15, 4};
    if (perMinute > 45)
        return {30, 2};
    if (perMinute > 16)
        return {60, 5};
    if (perMinute > 8)
        return {120, 5};
    if (perMinute > 2)
        return {300, 6};
    if (perHour > 60)
        return {600, 6};
    if (perHour > 40)
        return {900, 4};
    if (perHour > 20)
        return {1800, 2};
    return {3600, 12};
}

std::vector<TimelineScale::Tick> TimelineScale::ticks(qint64 drawWidth) const
{
    std::vector<Tick> result;
    const Spacing s = spacing();
    const qint64 step = s.stepSeconds * 600;
    qint64 previousX = position(mStart);
    int sameColumn = 0;
    for (qint64 k = 1;; ++k) {
        const qint64 t = mStart + k * step;
        if (t >= mEnd)
            break;
        const qint64 x = position(t);
        if (x >= drawWidth)
            break;
        // The start's own column counts as the previous one, though no tick is drawn for the start
        // itself.
        sameColumn = x == previousX ? sameColumn + 1 : 0;
        if (sameColumn >= 2)
            break;
        previousX = x;
        result.push_back({x, k % s.longEvery == 0});
    }
    return result;
}

QImage TimelineScale::createWedge(const QColor& color)
{
    QImage wedge(9, 5, QImage::Format_ARGB32);
    wedge.fill(Qt::transparent);
    for (int r = 0; r < 5; ++r)
        for (int c = 4 - r; c <= 4 + r; ++c)
            wedge.setPixelColor(c, r, color);
    return wedge;
}
