#pragma once

#include <QString>

class MediaContainer;

// What the remote commands need of the transcript window they reach: the commands the window
// carries out itself, and the media pane that carries out every other one.
class WindowCommandTarget
{
public:
    virtual ~WindowCommandTarget() = default;

    // Inserts the media's current time as a timecode at the selection.
    virtual void insertCurrentTime() = 0;
    // The media column at a percentage of the media's own width.
    virtual void setMediaSize(const QString& text) = 0;
    // Expands the snippet's variables and puts it in place of the selection.
    virtual void insertSnippet(const QString& text, const QString& name) = 0;
    // Opens the snippets window to choose a snippet from.
    virtual void selectSnippet() = 0;
    // Selects the next (or previous) timecode of the text.
    virtual void selectNextPrevTime(bool next) = 0;
    // Seeks to the next (or previous) timecode after the media's current time.
    virtual void goNextPrevTime(bool next) = 0;
    // The window's media pane; null while it has none.
    virtual MediaContainer* commandPane() = 0;
};
