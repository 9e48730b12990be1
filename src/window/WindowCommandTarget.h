#pragma once

#include <QString>

// The remote commands that the transcript window carries out itself, as its menu items do; every
// other remote command goes to the window's media pane. An interface rather than the window
// itself so that the commands' test can record which of them ran: the real ones beep, open the
// Snippets window or resize the window, and the test has no window around them.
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
};
