#pragma once

#include <QColor>
#include <QImage>
#include <QtGlobal>

#include <vector>

// The arithmetic of the timeline ruler, in units of 1/600 s on a ruler W pixels wide: the start
// time lies at x = 1 and the end time at x = W - 1.
class TimelineScale
{
public:
    struct Spacing
    {
        qint64 stepSeconds;
        qint64 longEvery;
    };
    struct Tick
    {
        qint64 x;
        bool isLong;
    };

    TimelineScale(qint64 startUnits, qint64 endUnits, qint64 width)
        : mStart(startUnits), mEnd(endUnits), mWidth(width)
    {
    }

    // The x position of a time (not clamped: times outside the span fall outside the ruler).
    qint64 position(qint64 units) const;
    // The time under an x position, rounded to whole units (not clamped).
    qint64 unitsAt(qint64 x) const;
    // The step between ticks, chosen by how many pixels a second, a minute and an hour take.
    Spacing spacing() const;
    // The ticks from start + step on, while their time lies before the end and their x inside
    // the width. The list stops where ticks no longer advance (three on one column): more of
    // them would only overdraw that column, and an absurd span would otherwise cost a loop per
    // step on every redraw.
    std::vector<Tick> ticks(qint64 drawWidth) const;

    // The 9 x 5 wedge of a marker: a filled triangle pointing up in the colour.
    static QImage createWedge(const QColor& color);

private:
    qint64 mStart;
    qint64 mEnd;
    qint64 mWidth;
};
