#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

class MediaSizeHost;

// The width of the media column beside the transcript: the "Set Size" command, which sizes the
// column to a percentage of the media's own picture width, growing the window onto free screen
// space first and then taking from the transcript, which it never leaves narrower than 320
// pixels. The arithmetic is kept apart from the window so that it can be checked case by case.
namespace MediaColumnSizer {

constexpr qint64 kColumnGap = 5;
constexpr qint64 kMinimumColumnWidth = 240;
constexpr qint64 kMinimumTranscriptWidth = 320;
constexpr double kPercentBase = 100.0;
// No screen is this wide; larger requests are cut to it before they become whole pixels, so even
// absurd sizes such as 1e30 percent give a defined width.
constexpr qint64 kLargestRequest = 1000000;

// The media pane's width for a splitter standing at splitterLeft.
inline qint64 leftColumnWidth(qint64 splitterLeft)
{
    return splitterLeft - kColumnGap;
}

// The column width that "Set Size" asks for: the media width times the percentage, rounded to the
// nearest pixel (halves away from zero). A size that is empty, not a number, infinite or not a
// number at all reads as 0; the result lies in 0 .. kLargestRequest.
qint64 requestedWidth(const QString& sizeText, qint64 naturalMediaWidth);

struct Layout
{
    qint64 paneWidth = 0;
    qint64 transcriptWidth = 0;
    QRect window;         // content area in desktop coordinates
    QList<QRect> screens; // full bounds, in the desktop's order
};

struct Plan
{
    qint64 windowWidth = 0;
    qint64 columnWidth = 0;
    bool operator==(const Plan&) const = default;
};

// The new window width and column width for a requested column width. With growWindow the window
// widens (or narrows) by the column's change while the screen holding its right edge has room,
// else it reaches that screen's edge and the transcript gives up the rest down to its minimum;
// without it the window keeps its width.
Plan planColumn(qint64 requested, bool growWindow, const Layout& layout);

// The "Set Size" command with its text parameter.
void setMediaSize(MediaSizeHost& host, const QString& sizeText);
// Carries out a column width through the host: window width first, then the splitter.
void resizeLeftColumn(MediaSizeHost& host, qint64 width, bool growWindow);

} // namespace MediaColumnSizer
