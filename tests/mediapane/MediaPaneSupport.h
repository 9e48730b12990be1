#pragma once

#include "document/TranscriptDocument.h"
#include "mediapane/MediaContainer.h"

#include <QString>
#include <QWidget>

class MediaPaneHost;
class MediaReference;

namespace verbexa::test {

// A pane in a shown window, as the transcript window holds it: 320 x 700 in a 360 x 800 window,
// with the document's media the pane's and no sound device. host, when given, hears the pane.
struct ShownMediaPane
{
    explicit ShownMediaPane(const MediaReference& media, MediaContainer::Options options = {},
                            MediaPaneHost* host = nullptr);
    ~ShownMediaPane();
    ShownMediaPane(const ShownMediaPane&) = delete;
    ShownMediaPane& operator=(const ShownMediaPane&) = delete;

    TranscriptDocument document;
    QWidget window;
    MediaContainer* pane = nullptr;
};

// The reference to a media file by its path.
MediaReference mediaFileReference(const QString& path);

// Whether the pane has finished loading within the time.
bool finishesLoading(MediaContainer& pane, int timeoutMs = 20000);
// Whether it has, and its provider is ready to play.
bool loadedAndReady(MediaContainer& pane);

} // namespace verbexa::test
