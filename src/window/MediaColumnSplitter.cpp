/*
 * Sets up the bar between the media column and the transcript and draws its grip lines. Painting
 * needs only a painter and the bar's height, not the splitter itself.
 */
#include "window/MediaColumnSplitter.h"

#include "controls/SmartSplitter.h"

#include <QColor>
#include <QPainter>

namespace MediaColumnSplitter {

namespace {

constexpr int kGripLength = 12;
constexpr int kGripTop = 4;
// The 12 pixels of a line plus a margin of 4, the same as at the top.
constexpr int kGripBottomInset = 16;

QColor grey(double value)
{
    return QColor::fromHsvF(0.0, 0.0, value);
}

void paintGroup(QPainter& g, int top)
{
    for (const int x : {0, 3, 6})
        g.drawLine(x, top, x, top + kGripLength);
}

} // namespace

void configure(SmartSplitter& splitter, QWidget* toolbar, QWidget* transcript)
{
    splitter.MinLimit = 245;
    splitter.MaxLimit = 240;
    splitter.attach(toolbar);
    splitter.attach(transcript);
    splitter.colorLight = grey(0.58);
    splitter.colorLightDisabled = grey(0.63);
    splitter.colorMedium = grey(0.5);
    splitter.colorMediumDisabled = grey(0.55);
    splitter.colorDark = grey(0.42);
    splitter.colorDarkDisabled = grey(0.5);
    splitter.setHandleType(-1);
}

void paintGrips(QPainter& g, int height)
{
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(QColor(0x55, 0x55, 0x55), 0));
    const int bottom = height - kGripBottomInset;
    // Halfway between the two outer tops: at height 100 the groups start at 4, 84 and (84 - 4) / 2
    // + 4 = 44.
    const int middle = (bottom - kGripTop) / 2 + kGripTop;
    paintGroup(g, kGripTop);
    paintGroup(g, bottom);
    paintGroup(g, middle);
    g.restore();
}

} // namespace MediaColumnSplitter
