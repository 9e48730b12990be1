#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>

class TranscriptDOM;

// Holds a window's current navigation index and hands it between threads. The colouring parse
// builds a whole new index on its worker thread, from its own copy of the text, and publishes it
// with setDom in one step; a reader on any thread gets either the old index or the new one, never
// a half-built one, and keeps the index it got alive for as long as it needs it. Published indexes
// are const: nothing changes them after their build (their lazy caches guard themselves).
class TranscriptDOMHolder
{
public:
    TranscriptDOMHolder() = default;
    TranscriptDOMHolder(const TranscriptDOMHolder&) = delete;
    TranscriptDOMHolder& operator=(const TranscriptDOMHolder&) = delete;

    // The held index; when none has been published yet, a new empty index at the frame rate is
    // held and answered, so this never answers none.
    std::shared_ptr<const TranscriptDOM> dom(qint64 frameRateIfEmpty);
    // The held index, or none when nothing has been published.
    std::shared_ptr<const TranscriptDOM> current() const;
    // Replaces the held index in one step.
    void setDom(std::shared_ptr<const TranscriptDOM> dom);
    // The same for an index of a numbered version of the text, built with the settings given by a
    // number of the caller's: an index of an earlier version than the one held is dropped, so a
    // parse that ends late never replaces the index of a later text.
    void setDom(std::shared_ptr<const TranscriptDOM> dom, quint64 version, qint64 settings);
    // The held index with its version and settings; version 0 when it was given without.
    std::shared_ptr<const TranscriptDOM> current(quint64& version, qint64& settings) const;

private:
    // A plain lock around the pointer: held only to copy or swap it, never while an index is built
    // or queried.
    mutable std::mutex mMutex;
    std::shared_ptr<const TranscriptDOM> mDom;
    quint64 mVersion = 0;
    qint64 mSettings = 0;
};
