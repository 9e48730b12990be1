#pragma once

#include <QtGlobal>

class MediaProvider;

// Receives the events of one media provider (the codes of MediaProvider::ProviderEvent...). A
// provider only broadcasts its events as "media.provider" messages; the media pane that listens
// to its provider calls this on its time bar, its message canvas, its timeline and its
// transcript window for each of them.
class MediaListener
{
public:
    virtual ~MediaListener() = default;
    virtual void providerEvent(MediaProvider& provider, qint64 code) = 0;
};
