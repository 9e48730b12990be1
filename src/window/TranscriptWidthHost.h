#pragma once

#include <QtGlobal>

class QWidget;

// What the Set Transcript Width command needs of the transcript window. The transcript field
// follows the window's right edge and keeps its left edge, so a change of the window's width is a
// change of the field's width by the same amount, as far as the window is granted it.
class TranscriptWidthHost
{
public:
    virtual ~TranscriptWidthHost() = default;

    // The window the sheet belongs to.
    virtual QWidget* sheetParent() = 0;
    virtual qint64 transcriptWidth() const = 0;
    virtual qint64 windowWidth() const = 0;
    // Resizes the window; when this returns, transcriptWidth() tells the width the field got.
    virtual void setWindowWidth(qint64 width) = 0;
};
