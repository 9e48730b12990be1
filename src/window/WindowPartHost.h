#pragma once

#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <memory>

class MediaContainer;
class QWidget;
class TranscriptDOM;
class TranscriptDocument;
class TranscriptField;
class TranscriptWindowInterface;

// What the transcript window's parts ask of it: the pointer over the text, the snippets, the
// media-source commands and the import and export commands. They reach the window's document, its
// text field and its media pane through it, never the window itself, so each can be built over a
// bare field and document.
class WindowPartHost
{
public:
    virtual ~WindowPartHost() = default;

    // The window the parts' dialogs belong to.
    virtual QWidget* dialogParent() = 0;
    // The document the window owns, for the window's lifetime.
    virtual TranscriptDocument& document() = 0;
    virtual TranscriptField& transcriptField() = 0;
    // The window's timecode settings, through which an importer reads them.
    virtual const TranscriptWindowInterface& timecodeStyle() const = 0;
    virtual TimeCodeFormatter getTimeCodeFormatter() const = 0;
    // The media time plus the media reference's start offset.
    virtual TimeCode getCurrentTime() = 0;
    // Seeks the media to the transcript time.
    virtual void setCurrentTime(const TimeCode& time) = 0;
    // The index as last built (an empty one at the document's rate before the first parse): the
    // pointer never waits for a parse.
    virtual std::shared_ptr<const TranscriptDOM> timecodeIndex() const = 0;
    // The media pane; null while the window has none.
    virtual MediaContainer* mediaPane() const = 0;
    // Writes the text as typed into the document.
    virtual void updateDocument() = 0;
    // A new pane and provider for the document's media, even for the same reference.
    virtual void rebuildMediaPane() = 0;
};
