#pragma once

#include <QtGlobal>

class MediaProvider;

// What the media pane asks of the transcript window that holds it: the provider's events (after
// the time bar has had them), the time bar's two clicks and the clicks that ask for a media
// source.
class MediaPaneHost
{
public:
    virtual ~MediaPaneHost() = default;
    virtual void providerEvent(MediaProvider& provider, qint64 code) = 0;
    // A click on the time display: insert the current media time into the transcript.
    virtual void insertCurrentTime() = 0;
    // An Alt-click on the time display: the Set Current Media Time dialog.
    virtual void doGoTime() = 0;
    // A click on the title, or on the message area of an undefined medium.
    virtual void showDefineMedia() = 0;
};
