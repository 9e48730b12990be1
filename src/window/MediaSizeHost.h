#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

// What the media-size command needs of the transcript window: the widths of the window, the media
// pane and the transcript field, the screens the window may grow onto, and the few moves that
// carry out a new column width. All widths are pixels of the window's coordinate space. The window
// answers it itself; it is an interface so that the command's test can give it any screens and
// widths and record the order of its moves.
class MediaSizeHost
{
public:
    virtual ~MediaSizeHost() = default;

    // The media's own picture width; 0 while unknown and for media without video.
    virtual qint64 naturalMediaWidth() const = 0;
    // The media pane's current width.
    virtual qint64 mediaPaneWidth() const = 0;
    virtual qint64 transcriptWidth() const = 0;
    // The window's content area in desktop coordinates.
    virtual QRect windowBounds() const = 0;
    // The desktop's screens in their order (full bounds).
    virtual QList<QRect> screenGeometries() const = 0;

    virtual void setWindowWidth(qint64 width) = 0;
    // Moves the splitter as a drag would (it applies its own limits and follows with the pane).
    virtual void moveSplitter(qint64 distance) = 0;
    virtual bool splitterDisablesLiveDrag() const = 0;
    // Fits the pane to the column the splitter leaves.
    virtual void adjustLeftColumn() = 0;
    // A redraw of the window, later rather than at once.
    virtual void requestRedraw() = 0;
};
